#include "engine/storage/PersistFiles.h"

namespace engine {

// The desktop's files are on the disk once written and synced.
void PersistFiles() {}

}  // namespace engine
