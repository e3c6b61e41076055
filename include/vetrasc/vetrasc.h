/* The Vetrasc compiler for C and for bindings from other languages: compile a
 * script text into a result, read its diagnostics and compiled bytes, then
 * free it. No function keeps global state, so results on different threads are
 * independent; one result may be read from several threads at once. */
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

/* Accepts NULL. */
void vetrasc_result_free(vetrasc_result* result);

/* 1 when the `size` bytes are a well-formed compiled file, else 0, with a
 * one-line reason (and the byte offset it is at) in `message`, which is
 * always NUL-terminated and cut to `message_size` bytes; empty on success.
 * `message` may be NULL, and `bytes` may be NULL when `size` is 0. */
int vetrasc_verify(const unsigned char* bytes, size_t size, char* message, size_t message_size);

/* The library's version, "MAJOR.MINOR". */
const char* vetrasc_version(void);

#ifdef __cplusplus
}
#endif

#endif /* VETRASC_VETRASC_H_ */
