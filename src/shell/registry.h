// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user options store, shaped like the registry calls the settings code was written
// against: open a key for reading, create/open it for writing, read a value into a caller's
// buffer, write a typed value, close. One backend (a .reg text file) stands behind it; tests may
// hand in their own.
#include <cstdint>
#include <memory>
#include <string>

namespace brim {

// Status codes keep the registry's numbers so callers can compare them the familiar way.
enum RegStatus : int32_t {
  kRegSuccess = 0,
  kRegFileNotFound = 2,  // no such key or value
  kRegAccessDenied = 5,
  kRegInvalidData = 13,  // the store could not be read
  kRegMoreData = 234,    // the value is larger than the caller's buffer
};

// Value types, numbered as in registry exports so files round-trip.
enum RegType : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegDwordBigEndian = 5,
  kRegLink = 6,
  kRegMultiSz = 7,
  kRegQword = 11,
};

class RegistryKey {
 public:
  virtual ~RegistryKey() = default;  // an open key is closed (and its writes committed) here too
  // Reads `name` into data[0..*size). On entry *size is the buffer's size; on success it is the
  // value's length. A value larger than the buffer fails with kRegMoreData. `type` may be null.
  virtual int32_t queryValue(const std::string& name, uint32_t* type, uint8_t* data,
                             uint32_t* size) = 0;
  virtual int32_t setValue(const std::string& name, uint32_t type, const uint8_t* data,
                           uint32_t size) = 0;
  // Commits what was written through this key. Safe to call twice.
  virtual int32_t close() = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // `subkey` is below the current user's hive, with backslashes: "Software\\Larchmoor\\Brimvale".
  virtual int32_t openKey(const std::string& subkey, std::unique_ptr<RegistryKey>* key) = 0;
  virtual int32_t createKey(const std::string& subkey, std::unique_ptr<RegistryKey>* key) = 0;
};

}  // namespace brim
