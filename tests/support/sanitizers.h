// Whether the tests are built with the address sanitizer, whose runtime reserves far more
// address space than the small address-space bounds of some tests allow (g++ defines
// __SANITIZE_ADDRESS__, clang answers __has_feature).
#pragma once

namespace solmek::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace solmek::testing
