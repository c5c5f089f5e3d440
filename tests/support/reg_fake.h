// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An in-memory registry that records every call, for tests of the code above the store.
#include "shell/registry.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Logs each open, create, query and set before its outcome is decided, so refused attempts appear
// in the list too. Handles keep a pointer to the registry and a key path, and go through both for
// data, log and injected statuses, so the registry must outlive them. A test sets the status
// fields to make creating, setting or closing fail.
struct FakeRegistry : brim::Registry {
  struct Value {
    uint32_t type;
    std::vector<uint8_t> bytes;
  };
  std::map<std::string, std::map<std::string, Value>> keys;
  std::vector<std::string> calls;
  int32_t createStatus = brim::kRegSuccess;
  int32_t setStatus = brim::kRegSuccess;
  int32_t closeStatus = brim::kRegSuccess;

  // Seeds a value directly, leaving no trace in calls and ignoring setStatus.
  void put(const std::string& key, const std::string& name, uint32_t type,
           std::vector<uint8_t> bytes) {
    keys[key][name] = Value{type, std::move(bytes)};
  }

  struct Key : brim::RegistryKey {
    FakeRegistry* reg;
    std::string path;
    bool closed = false;
    Key(FakeRegistry* r, std::string p) : reg(r), path(std::move(p)) {}
    int32_t queryValue(const std::string& name, uint32_t* type, uint8_t* data,
                       uint32_t* size) override {
      // The size is read unconditionally, so callers must pass a valid pointer.
      reg->calls.push_back("query " + name + " size=" + std::to_string(*size));
      auto& values = reg->keys[path];
      auto it = values.find(name);
      if (it == values.end()) return brim::kRegFileNotFound;
      if (type) *type = it->second.type;
      const auto length = uint32_t(it->second.bytes.size());
      // Data is not checked for null, so a length probe passes a size of 0: with 4 bytes stored it
      // gets kRegMoreData and a size of 4.
      if (length > *size) {
        *size = length;
        return brim::kRegMoreData;
      }
      if (length) std::memcpy(data, it->second.bytes.data(), length);
      *size = length;
      return brim::kRegSuccess;
    }
    int32_t setValue(const std::string& name, uint32_t type, const uint8_t* data,
                     uint32_t size) override {
      std::string hex;
      for (uint32_t i = 0; i < size; ++i) {
        static const char digits[] = "0123456789abcdef";
        // High half first, two digits per byte: 0x2a becomes "2a".
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
      }
      reg->calls.push_back("set " + name + " type=" + std::to_string(type) + " " + hex);
      // An injected failure leaves the old value in place, though the attempt is logged.
      if (reg->setStatus != brim::kRegSuccess) return reg->setStatus;
      reg->keys[path][name] = Value{type, std::vector<uint8_t>(data, data + size)};
      return brim::kRegSuccess;
    }
    int32_t close() override {
      // Closing again adds no second entry but still returns closeStatus.
      if (!closed) reg->calls.push_back("close");
      closed = true;
      return reg->closeStatus;
    }
  };

  int32_t openKey(const std::string& subkey, std::unique_ptr<brim::RegistryKey>* key) override {
    calls.push_back("open " + subkey);
    if (!keys.count(subkey)) return brim::kRegFileNotFound;
    *key = std::make_unique<Key>(this, subkey);
    return brim::kRegSuccess;
  }
  int32_t createKey(const std::string& subkey, std::unique_ptr<brim::RegistryKey>* key) override {
    calls.push_back("create " + subkey);
    if (createStatus != brim::kRegSuccess) return createStatus;
    // Indexing alone inserts an empty key, so a later openKey finds it even if nothing was set;
    // existing values are kept.
    keys[subkey];
    *key = std::make_unique<Key>(this, subkey);
    return brim::kRegSuccess;
  }
};
