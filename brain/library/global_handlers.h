#pragma once
// The global variables of the brains (the first 2048 words of GlobalVariables, every index
// taken modulo 2048) and the command-line parameters.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

inline constexpr int32_t kBrainGlobals = 2048;

int32_t global(Engine* engine, int32_t i, int32_t, int32_t, int32_t, int32_t);
// Both answer the new value.
int32_t globalAdd(Engine* engine, int32_t i, int32_t v, int32_t, int32_t, int32_t);
int32_t globalSet(Engine* engine, int32_t i, int32_t v, int32_t, int32_t, int32_t);
// Ascending, when 0 <= first <= last <= 2047; otherwise nothing.
int32_t globalsSort(Engine* engine, int32_t first, int32_t last, int32_t, int32_t, int32_t);
// Globals first..last, one decimal number per CR LF line, into the file named by s (replaced
// whole, never left half-written). A range of more than 2048 indices writes its first 2048
// (every global once). Answers the number of lines written, -1 when the file was not written.
// Both remember the range for the globals file of a test run.
int32_t globalsSave(Engine* engine, int32_t s, int32_t first, int32_t last, int32_t, int32_t);
// The file's lines, read as decimal numbers, into globals first..last; the file's end ends the
// reading. Answers the number of globals read, -1 when the file cannot be read.
int32_t globalsLoad(Engine* engine, int32_t s, int32_t first, int32_t last, int32_t, int32_t);

int32_t parCount(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// Parameter i from 0; 0 when i is negative or not below the count.
int32_t parGet(Engine* engine, int32_t i, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kGlobalBindings[] = {
    bind<&global>("global"),
    bind<&globalAdd>("global_add"),
    bind<&globalSet>("global_set"),
    bind<&globalsSort>("globals_sort"),
    bind<&globalsSave>("globals_save"),
    bind<&globalsLoad>("globals_load"),
    bind<&parCount>("par_count"),
    bind<&parGet>("par_get"),
};

}  // namespace quarn::handlers
