/* The Vetrasc compiler for C and for bindings from other languages: compile a
 * script text into a result, read its diagnostics, compiled bytes and source
 * map, then free it; verify and list compiled files. Linked from libvetrasc.a
 * or loaded at run time from libvetrasc.so.1, which exports these functions
 * and nothing else. No function keeps global state, so results on different
 * threads are independent; one result may be read from several threads at
 * once.
 *
 * The runtime's functions, vetrasc_program_*, load a compiled file and
 * evaluate it; they are in the Vetrasc::runtime library too, which an engine
 * links without the compiler. */
#ifndef VETRASC_VETRASC_H_
#define VETRASC_VETRASC_H_

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vetrasc_result vetrasc_result;

/* Compiles `length` bytes of `text`, stopping early at a NUL; a NULL text is
 * the empty script. NULL only when out of memory. */
vetrasc_result* vetrasc_compile(const char* text, size_t length);

/* 1 when the script compiled, else 0 (also for a NULL result). */
int vetrasc_result_succeeded(const vetrasc_result* result);

/* Diagnostics, in the order the command-line tool prints them, each as
 * "Line <line>: <message>". An index out of range gives line -1, offset and
 * length 0 and a NULL message. */
size_t vetrasc_result_diagnostic_count(const vetrasc_result* result);
long long vetrasc_result_diagnostic_line(const vetrasc_result* result, size_t index);
/* The byte offset and length in the text of the diagnostic's token. */
size_t vetrasc_result_diagnostic_offset(const vetrasc_result* result, size_t index);
size_t vetrasc_result_diagnostic_length(const vetrasc_result* result, size_t index);
/* NUL-terminated; valid until the result is freed. */
const char* vetrasc_result_diagnostic_message(const vetrasc_result* result, size_t index);

/* The compiled file, valid until the result is freed, with its size stored in
 * `*size` when `size` is not NULL; NULL and 0 on failure. */
const unsigned char* vetrasc_result_bytes(const vetrasc_result* result, size_t* size);

/* The source map: one entry for each statement of the body, in order; none
 * on failure. An index out of range gives 0 for each field. */
size_t vetrasc_result_statement_count(const vetrasc_result* result);
/* The statement's first byte in the text, and its length through its ";". */
size_t vetrasc_result_statement_offset(const vetrasc_result* result, size_t index);
size_t vetrasc_result_statement_length(const vetrasc_result* result, size_t index);
/* The index (not the byte offset) of its first instruction in the compiled
 * code, and how many instructions it produced (0 for a statement that emits
 * no code). */
size_t vetrasc_result_statement_first_instruction(const vetrasc_result* result, size_t index);
size_t vetrasc_result_statement_instruction_count(const vetrasc_result* result, size_t index);

/* Accepts NULL. */
void vetrasc_result_free(vetrasc_result* result);

/* 1 when the `size` bytes are a well-formed compiled file, else 0, with
 * "offset N: REASON" in `message`: the first broken rule, in one line, and
 * the byte offset of the field that breaks it. The message is always
 * NUL-terminated and cut to `message_size` bytes; empty on success. `message`
 * may be NULL, and `bytes` may be NULL when `size` is 0. */
int vetrasc_verify(const unsigned char* bytes, size_t size, char* message, size_t message_size);

/* The same check with the reason and the offset apart: the reason alone in
 * `reason` (cut and terminated as above) and the offset in `*offset` when
 * `offset` is not NULL; an empty reason and offset 0 on success. */
int vetrasc_verify_detailed(const unsigned char* bytes, size_t size, char* reason,
                            size_t reason_size, size_t* offset);

/* The listing of the `size` bytes, as vetrasc-dump prints it but untitled:
 * the header fields, the constants and one line for each instruction; a file
 * that is not well-formed is listed as far as it can be read, and its last
 * line names the reason. With a `script` (`script_length` bytes, ending early
 * at a NUL) that compiles to exactly these bytes, each of its statements
 * stands above the instructions it produced; `script` may be NULL. A
 * NUL-terminated string to free with vetrasc_string_free, or NULL when out of
 * memory or when `bytes` is NULL and `size` is not 0. */
char* vetrasc_listing(const unsigned char* bytes, size_t size, const char* script,
                      size_t script_length);

/* Frees a string the library returned. Accepts NULL. */
void vetrasc_string_free(char* string);

/* The runtime. A loaded program is immutable: any number of threads may
 * evaluate it at once. Loading allocates one block; evaluating and
 * transforming never allocate and never fail, and give the same bits for the
 * same inputs on every platform, with every NaN the quiet NaN 0x7fc00000. */
typedef struct vetrasc_program vetrasc_program;

/* What a script reads from its caller. */
typedef struct vetrasc_inputs {
  float time, elapsed;
  float parameters[6];   /* in declaration order */
  float level_offset[3]; /* X, Y, Z */
} vetrasc_inputs;

/* NULL when the bytes are not well-formed (as vetrasc_verify judges them, and
 * `message` then says why as it would) or memory runs out ("offset 0: out of
 * memory"). `message` is as vetrasc_verify's, empty on success. */
vetrasc_program* vetrasc_program_load(const unsigned char* bytes, size_t size, char* message,
                                      size_t message_size);
/* Accepts NULL. */
void vetrasc_program_free(vetrasc_program* program);

size_t vetrasc_program_parameter_count(const vetrasc_program* program);
/* NUL-terminated, valid until the program is freed; NULL out of range. */
const char* vetrasc_program_parameter_name(const vetrasc_program* program, size_t index);
/* 0-6 as the file holds it. */
int vetrasc_program_input_source(const vetrasc_program* program);
/* 0-3 */
int vetrasc_program_output_form(const vetrasc_program* program);
/* 2, 3, 2 or 3 coordinates per vertex, by output form. */
size_t vetrasc_program_output_size(const vetrasc_program* program);

/* Runs the program once and writes its matrix, row-major: element
 * 4 * row + column is Mat<row><column>. */
void vetrasc_program_evaluate(const vetrasc_program* program, const vetrasc_inputs* inputs,
                              float matrix[16]);
/* in: 3 floats per vertex, (u, v, 0) for a UV input; out: output size floats
 * per vertex, the row vector (x, y, z, 1) times the matrix, divided by z' or
 * w' for the projected output forms. */
void vetrasc_program_transform(const vetrasc_program* program, const float matrix[16],
                               const float* in, size_t count, float* out);

/* The library's version, "MAJOR.MINOR". */
const char* vetrasc_version(void);

#ifdef __cplusplus
}
#endif

#endif /* VETRASC_VETRASC_H_ */
