// The program's side of a table: each function of a module's list defined as the caller's
// header declares it, loading the module on first use and calling through its table. A fault
// the module recorded (module_entry.h) becomes the function's own way of telling an error
// where its result has one, else an exception on the program's side: std::bad_alloc for memory
// running out, ModuleError for anything else.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "report/modules/module_tables.h"

namespace solmek {

/// The table of `Table`'s module, loaded on the first call.
template <class Table>
const Table& ModuleTable() {
  static const Table& table = LoadModuleTable<Table>();
  return table;
}

/// The fault thrown on the program's side.
[[noreturn]] inline void ThrowFault(const ModuleSpec& spec, const ModuleFault& fault) {
  if (fault.kind == ModuleFault::Kind::kOutOfMemory) throw std::bad_alloc();
  throw ModuleError(std::string("the module ") + spec.file + " (" + spec.purpose +
                    ") failed: " + fault.what);
}

/// A report output that failed before it began, with the reason.
class FaultedOutput final : public ReportOutput {
 public:
  explicit FaultedOutput(std::string error) : error_(std::move(error)) {}
  void Write(std::string_view) override {}
  bool Close() override { return false; }
  const std::string& Error() const override { return error_; }

 private:
  std::string error_;
};

// What a fault becomes, by the function's result (and, for a print job, its error parameter).

/// Any result without room for an error: thrown.
template <class R, class... A>
void TakeFault(const ModuleSpec& spec, const ModuleFault& fault, R& /*result*/, A&... /*args*/) {
  ThrowFault(spec, fault);
}

/// The iCalendar reader: the file's problem; memory running out is the program's to tell.
template <class... A>
void TakeFault(const ModuleSpec& spec, const ModuleFault& fault, ICalendarResult& result,
               A&... /*args*/) {
  if (fault.kind == ModuleFault::Kind::kOutOfMemory) ThrowFault(spec, fault);
  result.problem = fault.what;
}

/// A fetch: failed, or out of memory.
template <class... A>
void TakeFault(const ModuleSpec& /*spec*/, const ModuleFault& fault, FetchedCalendar& result,
               A&... /*args*/) {
  result = FetchedCalendar{};
  if (fault.kind == ModuleFault::Kind::kOutOfMemory) {
    result.status = FetchStatus::kOutOfMemory;
  } else {
    result.status = FetchStatus::kFailed;
    result.error = fault.what;
  }
}

/// The printer's status: no destination, with the reason.
template <class... A>
void TakeFault(const ModuleSpec& spec, const ModuleFault& fault, PrinterStatus& result,
               A&... /*args*/) {
  if (fault.kind == ModuleFault::Kind::kOutOfMemory) ThrowFault(spec, fault);
  result = PrinterStatus{};
  result.error = fault.what;
}

/// A report output: one that failed, with the reason.
template <class... A>
void TakeFault(const ModuleSpec& spec, const ModuleFault& fault,
               std::unique_ptr<ReportOutput>& result, A&... /*args*/) {
  if (fault.kind == ModuleFault::Kind::kOutOfMemory) ThrowFault(spec, fault);
  result = std::make_unique<FaultedOutput>(std::string(spec.purpose) + ": " + fault.what);
}

/// A print job: none, with the reason in its error parameter.
template <class Title, class... A>
void TakeFault(const ModuleSpec& spec, const ModuleFault& fault, std::unique_ptr<PrintJob>& result,
               Title& /*title*/, std::string& error, A&... /*args*/) {
  if (fault.kind == ModuleFault::Kind::kOutOfMemory) ThrowFault(spec, fault);
  result.reset();
  error = fault.what;
}

/// The call of a function of `Signature` through its module's table.
template <class Signature>
struct ModuleCall;
template <class R, class... Args>
struct ModuleCall<R(Args...)> {
  template <class Table, typename ModuleFunction<R(Args...)>::Pointer Table::*Member>
  static R Forward(Args... args) {
    const Table& table = ModuleTable<Table>();
    ModuleFault fault;
    if constexpr (std::is_void_v<R>) {
      (table.*Member)(fault, std::forward<Args>(args)...);
      if (fault.kind != ModuleFault::Kind::kNone) ThrowFault(ModuleOf<Table>::kSpec, fault);
    } else {
      R result = (table.*Member)(fault, std::forward<Args>(args)...);
      // Only reference parameters (an error to fill) are looked at again.
      if (fault.kind != ModuleFault::Kind::kNone) {
        TakeFault(ModuleOf<Table>::kSpec, fault, result, args...);
      }
      return result;
    }
  }
};

}  // namespace solmek

// A line of `Table`'s list as the program's function of that name.
#define SOLMEK_MODULE_FORWARD(Table, name, result, params)                    \
  result name(SOLMEK_MODULE_PARAMETERS params) {                              \
    return ::solmek::ModuleCall<result params>::Forward<Table, &Table::name>( \
        SOLMEK_MODULE_ARGUMENTS params);                                      \
  }
