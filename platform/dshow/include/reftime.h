// CRefTime: a REFERENCE_TIME (100-nanosecond units) with millisecond conversions.
#pragma once

#include <wxutil.h>

#include <type_traits>

class CRefTime {
 public:
  REFERENCE_TIME m_time;

  CRefTime() : m_time(0) {}
  CRefTime(LONG msecs) : m_time(MILLISECONDS_TO_100NS_UNITS(msecs)) {}
  CRefTime(REFERENCE_TIME rt) : m_time(rt) {}
  // REFERENCE_TIME is `long` here; a `long long` value (an LL literal) is a time too.
  template <class T>
    requires(std::is_integral_v<T> && sizeof(T) == 8 && !std::is_same_v<T, REFERENCE_TIME>)
  CRefTime(T rt) : m_time(static_cast<REFERENCE_TIME>(rt)) {}

  operator REFERENCE_TIME() const { return m_time; }

  CRefTime& operator=(const CRefTime& rt) = default;
  CRefTime(const CRefTime& rt) = default;
  CRefTime& operator=(const LONGLONG ll) {
    m_time = ll;
    return *this;
  }
  CRefTime& operator+=(const CRefTime& rt) {
    m_time += rt.m_time;
    return *this;
  }
  CRefTime& operator-=(const CRefTime& rt) {
    m_time -= rt.m_time;
    return *this;
  }

  LONG Millisecs() const { return (LONG)(m_time / (UNITS / MILLISECONDS)); }
  LONGLONG GetUnits() const { return m_time; }
};

const LONGLONG TimeZero = 0;
