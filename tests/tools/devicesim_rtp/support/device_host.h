// A network namespace of the device's own, made inside the test's namespace (see
// network_namespace.h) and joined to it by a veth pair: the test's side lmd0 holds 10.202.0.1
// and fd00:202::1, the device's side lmd1 holds 10.202.0.2, 10.202.0.3 and fd00:202::2. The
// device then sends from an address of another host, and the receivers' reports to that
// address at their own port + 1 reach it. Multicast: 239.255.9.0/24 routes over the pair on
// the test's side, all of 224.0.0.0/4 on the device's.
#pragma once

#include <string>

namespace rtptest {

inline constexpr const char* kTestSideInterface = "lmd0";
inline constexpr const char* kDeviceSideInterface = "lmd1";
inline constexpr const char* kTestSideAddress = "10.202.0.1";
inline constexpr const char* kDeviceAddress = "10.202.0.2";
inline constexpr const char* kDeviceSecondAddress = "10.202.0.3";
inline constexpr const char* kTestSideAddress6 = "fd00:202::1";
inline constexpr const char* kDeviceAddress6 = "fd00:202::2";

class DeviceHost {
 public:
  DeviceHost() = default;
  ~DeviceHost();
  DeviceHost(const DeviceHost&) = delete;
  DeviceHost& operator=(const DeviceHost&) = delete;
  // False with the reason when the namespace or its link cannot be made.
  bool Make(std::string* error);
  // The namespace as a file, for RtpDeviceConfig::networkNamespace.
  std::string Path() const;

 private:
  int fd_ = -1;
};

}  // namespace rtptest
