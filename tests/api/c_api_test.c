/* The C interface, compiled as C: results of a good and a bad script, indices
 * out of range, NULL arguments, the source map, listings, verification of
 * good, truncated and corrupted files, and a program loaded and run. Prints
 * each failed check and exits 1 if there was any. */
#include <stdio.h>
#include <string.h>

#include "vetrasc/vetrasc.h"

/* Exercises the C interface on one small script and the exact bytes it compiles to. kSpeedScript
   and kSpeedFile are a matched pair: compiling the first must give the second, and the verifier,
   listing and program tests start from those bytes or from damaged copies of them. Each test
   function is independent and releases what it obtained. They share just this counter, which CHECK
   raises and main turns into the exit code. */
static int failures = 0;

/* A failed check is printed and counted, but the function goes on, so a later check that needs a
   pointer may have to test it for NULL again. The do/while (0) makes the macro a single statement
   that takes a semicolon, even in an unbraced if. */
#define CHECK(condition)                                              \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

/* Offsets, lengths and line numbers expected below come from this text, and kSpeedFile is its
   compiled form, so a change here must be carried through to both. */
static const char kSpeedScript[] =
    "UserParams Speed;\n"
    "Input UV;\n"
    "Output TexCoord2;\n"
    "BeginScript\n"
    "Mat30 = Time * Speed;\n"
    "Mat31 = Sin(Time) * 0.5 + 0.5;\n"
    "EndScript\n";

/* The header takes 37 bytes: code size at 33, first instruction at 37. Six instructions of 4 bytes
   follow, at 37, 41, 45, 49, 53 and 57, for 61 bytes in all. paramBlockSize 7 is the count byte
   plus the 6 bytes of "Speed" and its NUL. Both 0.5 literals of the script share constant 0. */
static const unsigned char kSpeedFile[] = {
    0x01, 0x00,                        /* version 1 */
    0x07, 0x00, 0x00, 0x00,            /* paramBlockSize 7 */
    0x01,                              /* one parameter */
    'S',  'p',  'e',  'e',  'd', 0x00, /* Speed and its NUL */
    0x06, 0x00, 0x00, 0x00,            /* input "UV" */
    0x00, 0x00, 0x00, 0x00,            /* output "TexCoord2" */
    0x03, 0x00, 0x00, 0x00,            /* flags: UsesTime and UsesParams */
    0x01, 0x00, 0x00, 0x00,            /* one constant */
    0x00, 0x00, 0x00, 0x3F,            /* 0.5 */
    0x18, 0x00, 0x00, 0x00,            /* 24 code bytes */
    0x02, 0x26, 0x20, 0x01,            /* temporary 1 = Time * Speed */
    0x07, 0x01, 0x00, 0x1C,            /* Mat30 = temporary 1 */
    0x05, 0x00, 0x26, 0x01,            /* temporary 1 = Sin(Time) */
    0x02, 0x01, 0x28, 0x01,            /* temporary 1 = temporary 1 * constant 0 */
    0x00, 0x01, 0x28, 0x01,            /* temporary 1 = temporary 1 + constant 0 */
    0x07, 0x01, 0x00, 0x1D,            /* Mat31 = temporary 1 */
};

static void TestGoodScript(void) {
  /* 99 is neither the real size nor 0, so a call that left it alone would be noticed. */
  size_t size = 99;
  vetrasc_result* result = vetrasc_compile(kSpeedScript, strlen(kSpeedScript));
  CHECK(result != NULL);
  CHECK(vetrasc_result_succeeded(result) == 1);
  CHECK(vetrasc_result_diagnostic_count(result) == 0);
  const unsigned char* bytes = vetrasc_result_bytes(result, &size);
  CHECK(bytes != NULL && size == sizeof kSpeedFile && memcmp(bytes, kSpeedFile, size) == 0);
  CHECK(vetrasc_result_bytes(result, NULL) == bytes); /* the size is optional */
  vetrasc_result_free(result);
}

static void TestBadScript(void) {
  const char text[] = "UserParams a;\nInput Foo;";
  size_t size = 99;
  vetrasc_result* result = vetrasc_compile(text, strlen(text));
  CHECK(vetrasc_result_succeeded(result) == 0);
  CHECK(vetrasc_result_diagnostic_count(result) == 1);
  CHECK(vetrasc_result_diagnostic_line(result, 0) == 1);
  CHECK(strcmp(vetrasc_result_diagnostic_message(result, 0), "Invalid input type") == 0);
  CHECK(vetrasc_result_diagnostic_offset(result, 0) == 20); /* "Foo" */
  CHECK(vetrasc_result_diagnostic_length(result, 0) == 3);
  /* A failed compilation has no bytes, and the size is set to 0 rather than left at 99. */
  CHECK(vetrasc_result_bytes(result, &size) == NULL && size == 0);
  /* Out of range. */
  CHECK(vetrasc_result_diagnostic_line(result, 1) == -1);
  CHECK(vetrasc_result_diagnostic_offset(result, 1) == 0);
  CHECK(vetrasc_result_diagnostic_length(result, 1) == 0);
  CHECK(vetrasc_result_diagnostic_message(result, 1) == NULL);
  /* (size_t)-1 is the largest index, where a bounds check written as index + 1 would wrap round to
     0. */
  CHECK(vetrasc_result_diagnostic_message(result, (size_t)-1) == NULL);
  vetrasc_result_free(result);
}

static void TestLengthAndNul(void) {
  /* Cut before "EndScript": the body never ends. */
  const size_t cut = (size_t)(strstr(kSpeedScript, "EndScript") - kSpeedScript);
  /* The rest of the script still lies in memory behind the cut, so this fails only if the length
     is respected. */
  vetrasc_result* shortened = vetrasc_compile(kSpeedScript, cut);
  CHECK(vetrasc_result_succeeded(shortened) == 0);
  vetrasc_result_free(shortened);
  /* A NUL ends the text before `length` does. */
  char withNul[sizeof kSpeedScript + 8];
  /* sizeof counts the terminating NUL, so it is copied too and lands right before "garbage". The 8
     bytes of "garbage" with its own NUL then fill the array exactly, and the length passed below
     covers both. */
  memcpy(withNul, kSpeedScript, sizeof kSpeedScript);
  memcpy(withNul + sizeof kSpeedScript, "garbage", 8);
  vetrasc_result* nul = vetrasc_compile(withNul, sizeof withNul);
  CHECK(vetrasc_result_succeeded(nul) == 1);
  vetrasc_result_free(nul);
}

/* A NULL result reads like an index out of range: line -1, everything else 0 or NULL. */
static void TestNulls(void) {
  size_t size = 99;
  vetrasc_result_free(NULL);
  CHECK(vetrasc_result_succeeded(NULL) == 0);
  CHECK(vetrasc_result_diagnostic_count(NULL) == 0);
  CHECK(vetrasc_result_diagnostic_line(NULL, 0) == -1);
  CHECK(vetrasc_result_diagnostic_offset(NULL, 0) == 0);
  CHECK(vetrasc_result_diagnostic_length(NULL, 0) == 0);
  CHECK(vetrasc_result_diagnostic_message(NULL, 0) == NULL);
  CHECK(vetrasc_result_bytes(NULL, &size) == NULL && size == 0);
  /* A NULL text is the empty script. */
  vetrasc_result* empty = vetrasc_compile(NULL, 5);
  /* The length 5 goes unused with a NULL text. The caller still gets a result with one diagnostic,
     which has to be freed like any other. */
  CHECK(vetrasc_result_succeeded(empty) == 0);
  CHECK(vetrasc_result_diagnostic_count(empty) == 1);
  CHECK(strcmp(vetrasc_result_diagnostic_message(empty, 0), "Expected token ParamList") == 0);
  CHECK(vetrasc_result_diagnostic_offset(empty, 0) == 0);
  vetrasc_result_free(empty);
}

static void TestVerify(void) {
  char message[128];
  CHECK(vetrasc_verify(kSpeedFile, sizeof kSpeedFile, message, sizeof message) == 1);
  CHECK(message[0] == '\0');
  /* A caller who wants just the verdict may pass no buffer, with capacity 0. */
  CHECK(vetrasc_verify(kSpeedFile, sizeof kSpeedFile, NULL, 0) == 1);

  /* Truncated: the code size no longer runs to the end. */
  CHECK(vetrasc_verify(kSpeedFile, sizeof kSpeedFile - 1, message, sizeof message) == 0);
  CHECK(strncmp(message, "offset ", 7) == 0);

  /* Corrupted: opcode 10 in the last instruction. */
  unsigned char corrupted[sizeof kSpeedFile];
  memcpy(corrupted, kSpeedFile, sizeof corrupted);
  /* The last instruction starts at 61 - 4 = 57, and its first byte is the opcode, hence "offset
     57" in the message. */
  corrupted[sizeof corrupted - 4] = 10;
  CHECK(vetrasc_verify(corrupted, sizeof corrupted, message, sizeof message) == 0);
  CHECK(strstr(message, "offset 57") != NULL && strstr(message, "opcode") != NULL);

  /* The message is cut to its buffer and always NUL-terminated. */
  char small[6];
  /* Filling the buffer with 'x' shows that the terminator comes from the call. Six bytes hold five
     characters of "offset 57..." and the NUL. */
  memset(small, 'x', sizeof small);
  CHECK(vetrasc_verify(corrupted, sizeof corrupted, small, sizeof small) == 0);
  CHECK(strcmp(small, "offse") == 0);
  char none = 'x';
  /* With capacity 0 not even a NUL may be written, although the pointer is valid. */
  CHECK(vetrasc_verify(corrupted, sizeof corrupted, &none, 0) == 0);
  CHECK(none == 'x');

  /* No bytes at all: an empty file is not a compiled file. */
  CHECK(vetrasc_verify(NULL, 0, message, sizeof message) == 0);
  CHECK(message[0] != '\0');
  CHECK(vetrasc_verify(NULL, 0, NULL, 0) == 0);
}

static void TestStatements(void) {
  vetrasc_result* result = vetrasc_compile(kSpeedScript, strlen(kSpeedScript));
  /* The expected offsets are searched for in the script, not written as numbers, so they follow
     changes to the lines before the statements. */
  const size_t first = (size_t)(strstr(kSpeedScript, "Mat30") - kSpeedScript);
  const size_t second = (size_t)(strstr(kSpeedScript, "Mat31") - kSpeedScript);
  CHECK(vetrasc_result_statement_count(result) == 2);
  CHECK(vetrasc_result_statement_offset(result, 0) == first);
  /* A statement's span runs from its first character through its semicolon. */
  CHECK(vetrasc_result_statement_length(result, 0) == strlen("Mat30 = Time * Speed;"));
  CHECK(vetrasc_result_statement_first_instruction(result, 0) == 0);
  CHECK(vetrasc_result_statement_instruction_count(result, 0) == 2);
  CHECK(vetrasc_result_statement_offset(result, 1) == second);
  CHECK(vetrasc_result_statement_length(result, 1) == strlen("Mat31 = Sin(Time) * 0.5 + 0.5;"));
  CHECK(vetrasc_result_statement_first_instruction(result, 1) == 2);
  /* The sine, the multiplication, the addition and the move to Mat31 make 4 instructions. They
     start at index 2, after the 2 of the first statement. */
  CHECK(vetrasc_result_statement_instruction_count(result, 1) == 4);
  /* Out of range, and a NULL result. */
  CHECK(vetrasc_result_statement_offset(result, 2) == 0);
  CHECK(vetrasc_result_statement_length(result, 2) == 0);
  CHECK(vetrasc_result_statement_first_instruction(result, 2) == 0);
  CHECK(vetrasc_result_statement_instruction_count(result, (size_t)-1) == 0);
  CHECK(vetrasc_result_statement_count(NULL) == 0);
  CHECK(vetrasc_result_statement_length(NULL, 0) == 0);
  vetrasc_result_free(result);
  /* A failed compilation has no source map. */
  const char bad[] = "UserParams a; Input UV; Output TexCoord2; BeginScript a = 1; b = ; EndScript";
  /* The first statement, a = 1, is complete, yet the error in the second leaves no spans at all. */
  result = vetrasc_compile(bad, strlen(bad));
  CHECK(vetrasc_result_statement_count(result) == 0);
  vetrasc_result_free(result);
}

static void TestListing(void) {
  const char title[] = "compiled script, version 1, 61 bytes\n";
  char* plain = vetrasc_listing(kSpeedFile, sizeof kSpeedFile, NULL, 0);
  CHECK(plain != NULL && strncmp(plain, title, strlen(title)) == 0);
  CHECK(plain != NULL && strstr(plain, "  line ") == NULL);
  /* Listing offsets are decimal and count from the start of the file: instruction 5 is at 37 + 5 *
     4 = 57. */
  CHECK(plain != NULL && strstr(plain, "    0057  07 01 00 1d  move  Mat31, t1\n") != NULL);
  /* With the script, each statement above its code. */
  char* annotated =
      vetrasc_listing(kSpeedFile, sizeof kSpeedFile, kSpeedScript, strlen(kSpeedScript));
  /* The line number counts from 0, so the script's fifth line is shown as 4. */
  CHECK(annotated != NULL && strstr(annotated,
                                    "  line 4      Mat30 = Time * Speed;\n"
                                    "    0037  02 26 20 01  mul   t1, Time, Speed\n") != NULL);
  /* A script of other bytes is left out, and so is whatever follows a NUL. */
  const char other[] = "UserParams Speed; Input UV; Output TexCoord2; BeginScript EndScript";
  /* The header declarations match kSpeedScript, but the empty body compiles to other bytes. The
     result is the plain listing, not an error. */
  char* mismatched = vetrasc_listing(kSpeedFile, sizeof kSpeedFile, other, strlen(other));
  CHECK(mismatched != NULL && plain != NULL && strcmp(mismatched, plain) == 0);
  char withNul[sizeof kSpeedScript + 8];
  memcpy(withNul, kSpeedScript, sizeof kSpeedScript);
  memcpy(withNul + sizeof kSpeedScript, "garbage", 8);
  char* cut = vetrasc_listing(kSpeedFile, sizeof kSpeedFile, withNul, sizeof withNul);
  CHECK(cut != NULL && annotated != NULL && strcmp(cut, annotated) == 0);
  /* A broken file is listed up to the reason. */
  char* empty = vetrasc_listing(NULL, 0, NULL, 0);
  CHECK(empty != NULL && strcmp(empty,
                                "compiled script, 0 bytes\n"
                                "  invalid     file ends inside the version at offset 0\n") == 0);
  /* NULL with a size above 0 gives no listing, whereas NULL with size 0 was listed above as an
     empty file. */
  CHECK(vetrasc_listing(NULL, 1, NULL, 0) == NULL);
  vetrasc_string_free(plain);
  vetrasc_string_free(annotated);
  vetrasc_string_free(mismatched);
  vetrasc_string_free(cut);
  vetrasc_string_free(empty);
  vetrasc_string_free(NULL);
}

static void TestVerifyDetailed(void) {
  char reason[128];
  size_t offset = 99;
  /* Success clears both outputs: the reason becomes empty and the offset goes from 99 to 0. */
  CHECK(vetrasc_verify_detailed(kSpeedFile, sizeof kSpeedFile, reason, sizeof reason, &offset));
  CHECK(reason[0] == '\0' && offset == 0);
  unsigned char corrupted[sizeof kSpeedFile];
  memcpy(corrupted, kSpeedFile, sizeof corrupted);
  corrupted[sizeof corrupted - 4] = 10;
  CHECK(!vetrasc_verify_detailed(corrupted, sizeof corrupted, reason, sizeof reason, &offset));
  /* The offset is returned on its own, so the reason does not repeat it, unlike the message of
     vetrasc_verify. */
  CHECK(offset == 57 && strstr(reason, "opcode") != NULL && strstr(reason, "offset") == NULL);
  CHECK(!vetrasc_verify_detailed(corrupted, sizeof corrupted, NULL, 0, NULL));
  /* NULL with a nonzero size has a reason of its own, "no bytes", at offset 0. */
  CHECK(!vetrasc_verify_detailed(NULL, 4, reason, sizeof reason, &offset));
  CHECK(strcmp(reason, "no bytes") == 0 && offset == 0);
}

/* The runtime: load, describe, evaluate at Time 2 with Speed 3, transform. */
static void TestProgram(void) {
  char message[128];
  vetrasc_program* program =
      vetrasc_program_load(kSpeedFile, sizeof kSpeedFile, message, sizeof message);
  CHECK(program != NULL && message[0] == '\0');
  CHECK(vetrasc_program_parameter_count(program) == 1);
  CHECK(strcmp(vetrasc_program_parameter_name(program, 0), "Speed") == 0);
  CHECK(vetrasc_program_parameter_name(program, 1) == NULL);
  CHECK(vetrasc_program_input_source(program) == 6);
  CHECK(vetrasc_program_output_form(program) == 0);
  CHECK(vetrasc_program_output_size(program) == 2);
  vetrasc_inputs inputs = {2, 0, {3}, {0}};
  float matrix[16];
  vetrasc_program_evaluate(program, &inputs, matrix);
  /* Mat30 is element 12 and becomes 2 * 3 = 6. Elements the script does not assign keep their
     identity values, such as 1 at 0 and 15. */
  CHECK(matrix[0] == 1 && matrix[1] == 0 && matrix[12] == 6 && matrix[15] == 1);
  const float in[] = {0.25f, 0.5f, 0};
  float out[2];
  vetrasc_program_transform(program, matrix, in, 1, out);
  /* Mat30 and Mat31 are added to the first two coordinates: 0.25 + 6 = 6.25, exact in a float. The
     second is checked against matrix[13] itself because that value comes from a sine and has no
     exact literal. */
  CHECK(out[0] == 6.25f && out[1] == 0.5f + matrix[13]);
  vetrasc_program_free(program);

  /* Refused as vetrasc_verify refuses, with its message. */
  char verified[128];
  vetrasc_verify(kSpeedFile, sizeof kSpeedFile - 1, verified, sizeof verified);
  /* A refused load returns NULL, so there is no program to free. */
  CHECK(vetrasc_program_load(kSpeedFile, sizeof kSpeedFile - 1, message, sizeof message) == NULL);
  CHECK(strcmp(message, verified) == 0);
  vetrasc_program_free(NULL);
}

/* All tests run even after a failure, so one run reports every failed check it reaches. */
int main(void) {
  TestGoodScript();
  TestBadScript();
  TestLengthAndNul();
  TestNulls();
  TestVerify();
  TestStatements();
  TestListing();
  TestVerifyDetailed();
  TestProgram();
  CHECK(strcmp(vetrasc_version(), VETRASC_PROJECT_VERSION) == 0);
  if (failures == 0) printf("c_api_test: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
