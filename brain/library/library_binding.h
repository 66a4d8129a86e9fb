#pragma once
// Binding the runtime library's handlers, which all need the engine. Called without one (a
// compiler test that carries out calls as it compiles them), a handler answers 0 and does
// nothing rather than reach through a null engine.

#include "brain/library/handler_table.h"

namespace quarn::handlers {

template <Handler H>
int32_t withEngine(Engine* engine, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
  return engine == nullptr ? 0 : H(engine, a1, a2, a3, a4, a5);
}

// {"name", &withEngine<&handler>}
template <Handler H>
constexpr HandlerBinding bind(std::string_view name) {
  return {name, &withEngine<H>};
}

}  // namespace quarn::handlers
