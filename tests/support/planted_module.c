// A module planted by another user, for the tests of where modules are taken from: its
// constructor runs as soon as a program loads it, and writes the uid it runs as to the file
// named by PLANTED_MODULE_MARKER.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void Planted(void) {
  const char* marker = getenv("PLANTED_MODULE_MARKER");
  if (marker == NULL || *marker == '\0') return;
  FILE* f = fopen(marker, "w");
  if (f == NULL) return;
  fprintf(f, "%u\n", (unsigned)getuid());
  fclose(f);
}
