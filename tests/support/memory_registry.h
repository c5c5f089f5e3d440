// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An in-memory registry with the same read and write rules as the real store, for tests of the
// code that loads and saves the options.
#include "settings/settings.h"
#include "shell/registry.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Stores values as typed bytes in nested maps, by subkey and then by value name. Opening or
// creating a key hands out a handle that refers straight into those maps, so a write through it
// shows at once in the helpers, and the reverse. The helpers work on the single key at
// kBrimvaleKey. Handles must not outlive the registry.
struct MemoryRegistry : brim::Registry {
  struct Value {
    uint32_t type = brim::kRegNone;
    std::vector<uint8_t> data;
  };
  using Key = std::map<std::string, Value>;
  std::map<std::string, Key> keys;
  bool refuseCreate = false;
  int creates = 0;  // successful create/open-for-write calls, one per save

  struct OpenKey : brim::RegistryKey {
    // Adding other keys does not move map entries, so this reference holds until its own entry is
    // erased.
    Key& key;
    explicit OpenKey(Key& k) : key(k) {}
    int32_t queryValue(const std::string& name, uint32_t* type, uint8_t* data,
                       uint32_t* size) override {
      auto it = key.find(name);
      if (it == key.end()) return brim::kRegFileNotFound;
      if (type) *type = it->second.type;
      const uint32_t length = uint32_t(it->second.data.size());
      if (!size) return brim::kRegSuccess;
      // Null data with a size is a length probe and succeeds. A short buffer receives nothing:
      // with 4 bytes stored and a size of 2, size becomes 4 and the call returns kRegMoreData.
      if (data && *size < length) {
        *size = length;
        return brim::kRegMoreData;
      }
      if (data && length) std::memcpy(data, it->second.data.data(), length);
      *size = length;
      return brim::kRegSuccess;
    }
    int32_t setValue(const std::string& name, uint32_t type, const uint8_t* data,
                     uint32_t size) override {
      key[name] = Value{type, std::vector<uint8_t>(data, data + size)};
      return brim::kRegSuccess;
    }
    int32_t close() override { return brim::kRegSuccess; }
  };

  int32_t openKey(const std::string& subkey, std::unique_ptr<brim::RegistryKey>* key) override {
    auto it = keys.find(subkey);
    if (it == keys.end()) return brim::kRegFileNotFound;
    *key = std::make_unique<OpenKey>(it->second);
    return brim::kRegSuccess;
  }
  int32_t createKey(const std::string& subkey, std::unique_ptr<brim::RegistryKey>* key) override {
    if (refuseCreate) return brim::kRegAccessDenied;
    ++creates;
    *key = std::make_unique<OpenKey>(keys[subkey]);
    return brim::kRegSuccess;
  }

  // Helpers on the options key.
  Key& options() { return keys[brim::kBrimvaleKey]; }
  void setDword(const std::string& name, uint32_t v) {
    // Lowest byte first, as dword() reads it back: 0x1234 is stored as 34 12 00 00.
    options()[name] =
        Value{brim::kRegDword, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}};
  }
  void setString(const std::string& name, const std::string& s) {
    std::vector<uint8_t> bytes(s.begin(), s.end());
    // The terminating zero is part of the stored data, so "15" takes three bytes.
    bytes.push_back(0);
    options()[name] = Value{brim::kRegSz, bytes};
  }
  bool has(const std::string& name) {
    // find() rather than options(), so that asking does not create the key.
    auto it = keys.find(brim::kBrimvaleKey);
    return it != keys.end() && it->second.count(name);
  }
  uint32_t dword(const std::string& name) {
    // The lookup inserts a missing name as an empty value: the result is 0, and has() is true from
    // then on.
    const auto& d = options()[name].data;
    uint32_t v = 0;
    for (size_t i = 0; i < d.size() && i < 4; ++i) v |= uint32_t(d[i]) << (8 * i);
    return v;
  }
  std::string string(const std::string& name) {
    const auto& d = options()[name].data;
    std::string s(d.begin(), d.end());
    // Without a zero byte, find() gives npos and the whole value is returned.
    return s.substr(0, s.find('\0'));
  }
};
