// The default root lives apart from the rest of the provider so that code which always
// names its root does not pull in the app-folder settings.
#include "platform/FileSystem.h"
#include "player/data/DirectoryResourceProvider.h"

namespace Corvanta::Player {

DirectoryResourceProvider::DirectoryResourceProvider()
    : DirectoryResourceProvider(platform::GetAppFolders().readOnlyData) {}

}  // namespace Corvanta::Player
