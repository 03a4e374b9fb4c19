/*
 * Has the page's script persist the data folder whenever Files reports a write, and asks that
 * script whether it is still busy.
 */
#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "engine/core/Files.h"

namespace kv::WebStorage {

namespace {

EM_JS(void, Persist_data_folder, (), { Module.korvanePersist(); });
EM_JS(int, Persist_busy, (), { return Module.korvanePersistBusy() ? 1 : 0; });

}  // namespace

void Install() { Files::SetWriteObserver(Persist_data_folder); }

bool Busy() { return Persist_busy() != 0; }

}  // namespace kv::WebStorage
