#include "apps/swfrun/picture.h"

namespace swfrun {

bool WritePicture(engine::Player& /*player*/, int /*width*/, int /*height*/, const std::string& path,
                  std::string& error) {
  // Drawing comes with the cairo renderer; until then no picture is claimed.
  error = "cannot write " + path + ": this build has no renderer yet";
  return false;
}

}  // namespace swfrun
