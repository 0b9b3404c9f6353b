// Button dispatch by name: a screen's buttons all call one operation with a text argument
// (ButtonMethods("Pause"), InfoButtons("Setting") ...), and the operation looks the name up
// in a table of rows, one per button, that reads like the screen's list of buttons. A name
// outside the table does nothing.
//
//   static constexpr ButtonAction<MenuManager> kButtons[] = {
//       {"Play", &MenuManager::PlayButton},
//       {"Back", &MenuManager::BackButton},
//   };
//   DispatchButton(*this, kButtons, MethodName);
//
// A row's action may return a value (ButtonAction<T, bool>, say "false: the handler
// stopped"); FindButton then hands the row to the caller, which runs it and reads it.
#pragma once

#include <iterator>
#include <string_view>

namespace morvak {

template <class T, class R = void>
struct ButtonAction {
  std::string_view name;
  R (T::*action)();
};

// The first row named `name`, or null.
template <class Table>
auto FindButton(const Table& table, std::string_view name) -> decltype(&*std::begin(table)) {
  for (const auto& row : table)
    if (row.name == name) return &row;
  return nullptr;
}

// Runs the action of the first row named `name`. False, having run nothing, when no row has
// that name.
template <class T, class Table>
bool DispatchButton(T& self, const Table& table, std::string_view name) {
  const auto* row = FindButton(table, name);
  if (!row) return false;
  (self.*(row->action))();
  return true;
}

}  // namespace morvak
