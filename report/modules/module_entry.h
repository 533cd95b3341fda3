// The module's side of a table: each function of its list wrapped so that no exception leaves
// the module, its fault recorded instead (ModuleFault) for the forwarding unit to report.
#pragma once

#include <cstring>
#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "report/modules/module_tables.h"

namespace solmek {

/// Records what `what` says in `fault`, cut to fit; allocates nothing.
inline void RecordFault(ModuleFault& fault, ModuleFault::Kind kind, const char* what) noexcept {
  fault.kind = kind;
  std::strncpy(fault.what, what == nullptr ? "" : what, sizeof fault.what - 1);
  fault.what[sizeof fault.what - 1] = '\0';
}

/// The entry of `Function` in its module's table: the function called, anything it throws
/// caught and recorded, memory running out as kOutOfMemory.
template <class Signature>
struct ModuleEntry;
template <class R, class... Args>
struct ModuleEntry<R(Args...)> {
  template <R (*Function)(Args...)>
  static R Catching(ModuleFault& fault, Args... args) noexcept {
    fault = ModuleFault{};
    try {
      return Function(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
      RecordFault(fault, ModuleFault::Kind::kOutOfMemory, "out of memory");
    } catch (const std::exception& e) {
      RecordFault(fault, ModuleFault::Kind::kFailed, e.what());
    } catch (...) {
      RecordFault(fault, ModuleFault::Kind::kFailed, "an exception of an unknown kind");
    }
    // Nothing of the result is used when a fault is recorded; its default value allocates
    // nothing.
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

}  // namespace solmek

// A line of a list as its table's entry, in the table's braces after HeaderOf<Table>().
#define SOLMEK_MODULE_ENTRY(name, result, params) \
  &::solmek::ModuleEntry<result params>::Catching<&::solmek::name>,
