// The Options dialog's "Associate SWF with me!" button: makes the player the
// program that opens .swf files, with its icon, under HKEY_CLASSES_ROOT.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.h"
#include "platform/services/registry.h"
#include "platform/text.h"
#include "player/settings/module_path.h"
#include "player/settings/options_box.h"

namespace {

constexpr char16_t kDefaultFileType[] = u"ShockwaveFlashFile";
// Room for 255 UTF-16 characters including the NUL.
constexpr std::uint32_t kTypeNameBytes = 510;

// Keys opened for one association; all are closed together, in the order
// they were opened, when the object goes.
class OpenKeys {
 public:
  explicit OpenKeys(Registry& registry) : registry_(registry) {}
  ~OpenKeys() {
    for (const std::uint32_t h : handles_) registry_.CloseKey(h);
  }
  OpenKeys(const OpenKeys&) = delete;
  OpenKeys& operator=(const OpenKeys&) = delete;

  // Opens or creates parent\subKey; false when that fails.
  bool Create(std::uint32_t parent, const WString& subKey, std::uint32_t& handle) {
    if (registry_.CreateKey(parent, subKey, handle) != ERROR_SUCCESS) return false;
    handles_.push_back(handle);
    return true;
  }

 private:
  Registry& registry_;
  std::vector<std::uint32_t> handles_;
};

// Writes `text` as the key's REG_SZ default value: UTF-16LE with its NUL.
// The result is not checked; a failed write does not stop the association.
void SetDefaultText(Registry& registry, std::uint32_t key, const WString& text) {
  const std::string bytes = ToUtf16Le(text).append(2, '\0');
  registry.SetDefault(key, REG_SZ, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                      static_cast<std::uint32_t>(bytes.size()));
}

// Writes the association; false when a key cannot be opened or the type name
// of ".swf" cannot be read, leaving whatever was already written.
bool WriteAssociation(Registry& registry, const WString& exePath) {
  OpenKeys keys(registry);
  std::uint32_t swfKey = 0, typeKey = 0, iconKey = 0, commandKey = 0;
  if (!keys.Create(HKEY_CLASSES_ROOT, u".swf", swfKey)) return false;

  // The file type ".swf" names; an absent or empty one becomes ours.
  std::array<std::uint8_t, kTypeNameBytes> buffer{};
  std::uint32_t size = kTypeNameBytes;
  const long read = registry.QueryDefault(swfKey, nullptr, buffer.data(), &size);
  WString typeName;
  if (read == ERROR_FILE_NOT_FOUND || (read == ERROR_SUCCESS && size <= 2)) {
    typeName = kDefaultFileType;
    SetDefaultText(registry, swfKey, typeName);
  } else if (read == ERROR_SUCCESS) {
    // UTF-16LE text up to its first NUL or the end of the data (an odd last byte is dropped).
    typeName = FromUtf16Le(std::string_view(reinterpret_cast<const char*>(buffer.data()), size));
  } else {
    return false;  // e.g. a name longer than the buffer
  }

  if (!keys.Create(HKEY_CLASSES_ROOT, typeName, typeKey)) return false;
  if (!keys.Create(typeKey, u"DefaultIcon", iconKey)) return false;
  // "%s,%d" with icon index 0.
  SetDefaultText(registry, iconKey, exePath + u",0");
  if (!keys.Create(typeKey, u"Shell\\Open\\Command", commandKey)) return false;
  // "\"%s\" %%%d" with 1: the quoted path, a blank and %1 for the file.
  SetDefaultText(registry, commandKey, u"\"" + exePath + u"\" %1");
  return true;
}

}  // namespace

void COptionsBox::OnAssociate() {
  Device& device = Dev();
  if (!WriteAssociation(device.GetRegistry(), ModuleFilePath(device))) return;
  AfxMessageBox(u"Successfully associate SWF with Tavlo", MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}
