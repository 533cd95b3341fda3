// Writes the sample task file examples/RTM.DAT: a dozen tasks around the week of Monday
// 14 December 2026, a few of them past due, three on one day, one after the sample's weeks.
#include <cstdio>

#include "tests/support/task_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_tasks OUTPUT\n");
    return 2;
  }
  using solmek::testing::TaskFileBuilder;
  TaskFileBuilder file;
  // Written out of order on purpose: the report sorts them by due date and sort character.
  file.Add({"Order the Christmas cards", 2026, 12, 15, "Home", 'C'})
      .Add({"Send the quarterly figures to the office", 2026, 12, 4, "Office", 'A'})
      .Add({"Plan the New Year party", 2026, 12, 30, "Family", 'A'})
      .Add({"Call the garage about the winter tyres", 2026, 12, 15, "Car", 'A'})
      .Add({"Book the holiday flights", 2026, 12, 14, "Travel", 'A'})
      .Add({"Renew the parking permit", 2026, 12, 9, "Car", 'A'})
      .Add({"Pay the electricity bill", 2026, 12, 15, "Bills", 'B'})
      .Add({"Prepare the project review", 2026, 12, 16, "Office", 'A'})
      .Add({"Return the library books", 2026, 12, 11, "Home", 'B'})
      .Add({"Buy presents for the children", 2026, 12, 17, "Family", 'A'})
      .Add({"Collect the dry cleaning", 2026, 12, 18, "Errands", 'A'})
      .Add({"Submit the travel expenses", 2026, 12, 22, "Office", 'A'});
  file.WriteTo(argv[1]);
  return 0;
}
