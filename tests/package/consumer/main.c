/* Compiles a good and a bad script through the C interface and prints what
 * came out, for the package test to compare. */
#include <stdio.h>
#include <string.h>

#include "vetrasc/vetrasc.h"

int main(void) {
  const char good_text[] =
      "UserParams Speed; Input UV; Output TexCoord2;\n"
      "BeginScript Mat30 = Time * Speed; EndScript\n";
  const char bad_text[] = "UserParams a;\nInput Foo;";
  vetrasc_result* good = vetrasc_compile(good_text, strlen(good_text));
  vetrasc_result* bad = vetrasc_compile(bad_text, strlen(bad_text));
  size_t size = 0;
  const unsigned char* bytes = vetrasc_result_bytes(good, &size);
  printf("good: %d, %zu bytes, verified %d\n", vetrasc_result_succeeded(good), size,
         vetrasc_verify(bytes, size, NULL, 0));
  for (size_t i = 0; i < vetrasc_result_diagnostic_count(bad); ++i) {
    printf("bad: Line %lld: %s\n", vetrasc_result_diagnostic_line(bad, i),
           vetrasc_result_diagnostic_message(bad, i));
  }
  printf("version %s\n", vetrasc_version());
  const int ok = vetrasc_result_succeeded(good) && !vetrasc_result_succeeded(bad);
  vetrasc_result_free(good);
  vetrasc_result_free(bad);
  return ok ? 0 : 1;
}
