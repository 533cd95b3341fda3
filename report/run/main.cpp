// The report program.
#include "report/run/run_report.h"

int main(int argc, char** argv) { return solmek::RunReport(argc, argv); }
