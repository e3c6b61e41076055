// The runtime's half of the C interface (include/vetrasc/vetrasc.h): the
// loaded block is the vetrasc_program the caller holds.
#include "runtime/evaluator.h"
#include "runtime/program_image.h"
#include "runtime/vertex_transform.h"
#include "vetrasc/vetrasc.h"

extern "C" {

// Forwards C calls to the loader, the evaluator and the vertex transform, with the address of the
// loaded block as the handle. Loading comes first; the accessors, evaluation and transformation
// then need the non-null pointer it gave. Freeing the program also ends the life of the names
// handed out, which point into its block.
vetrasc_program* vetrasc_program_load(const unsigned char* bytes, size_t size, char* message,
                                      size_t message_size) {
  vetrasc::FileFault fault;
  vetrasc_program* program = nullptr;
  // Null with size 0 goes on to the verifier as an empty span; null with any other size would make
  // a span over bytes that do not exist.
  if (bytes == nullptr && size != 0) {
    fault.Set(0, "no bytes");
  } else {
    program = vetrasc::LoadProgram({bytes, size}, fault);
  }
  if (message != nullptr && message_size > 0) {
    // Emptied first, so that a successful load leaves an empty string and not the buffer's old
    // contents.
    message[0] = '\0';
    if (program == nullptr) fault.Describe(message, message_size);
  }
  return program;
}

void vetrasc_program_free(vetrasc_program* program) {
  vetrasc::FreeProgram(program);
}

size_t vetrasc_program_parameter_count(const vetrasc_program* program) {
  return program->paramCount;
}

const char* vetrasc_program_parameter_name(const vetrasc_program* program, size_t index) {
  // Null when index is not below the parameter count.
  return program->ParamName(index);
}

int vetrasc_program_input_source(const vetrasc_program* program) {
  return program->inputSource;
}

int vetrasc_program_output_form(const vetrasc_program* program) {
  return program->outputForm;
}

size_t vetrasc_program_output_size(const vetrasc_program* program) {
  return vetrasc::OutputSize(program->outputForm);
}

void vetrasc_program_evaluate(const vetrasc_program* program, const vetrasc_inputs* inputs,
                              float matrix[16]) {
  vetrasc::Evaluate(*program,
                    {inputs->time, inputs->elapsed, inputs->parameters, inputs->level_offset},
                    matrix, nullptr);
}

void vetrasc_program_transform(const vetrasc_program* program, const float matrix[16],
                               const float* in, size_t count, float* out) {
  vetrasc::TransformVertices(program->outputForm, matrix, in, count, out);
}

}  // extern "C"
