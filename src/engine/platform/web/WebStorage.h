#pragma once
// The data folder of the browser build lives in memory and is copied to IndexedDB after every
// save (see korvane_web.js). A save is written and renamed in place in memory first, and the
// copy is one IndexedDB transaction, so a closed tab keeps the old files or the new ones.

namespace kv::WebStorage {

// Copies the data folder after every file the game puts in place.
void Install();
// True while a copy is running or waiting; a page about to be left waits for false.
bool Busy();

}  // namespace kv::WebStorage
