// Fault points, for the tests only. A build with TALVOK_FAULT_INJECTION
// defined (Talvok_faults.exe, which only the tests start) reads the
// environment variable TALVOK_FAULTS, a comma-separated list of point names,
// and fails what those points guard. Every other build, Talvok.exe among
// them, compiles the points to nothing: no hook, no environment read.
// Plain C++, so that the converter model can carry points too.
#pragma once

namespace talvok::faults {

#ifdef TALVOK_FAULT_INJECTION

// True when TALVOK_FAULTS names `point`: the caller then fails the operation
// it guards as the system call would.
bool Active(const char* point);

// While it lives, and when TALVOK_FAULTS names `point`, the first allocation
// made through operator new fails with std::bad_alloc, as when memory runs out.
class FailingAllocation {
 public:
  explicit FailingAllocation(const char* point);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
};

#else

constexpr bool Active(const char*) { return false; }

class FailingAllocation {
 public:
  explicit constexpr FailingAllocation(const char*) {}
};

#endif

}  // namespace talvok::faults
