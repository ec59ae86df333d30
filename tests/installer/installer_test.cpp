// The desktop installer's dialog: its system menu, its About box and the two
// buttons that start the setup programs from the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installer/installer_app.h"
#include "installer/installer_resources.h"
#include "platform/text.h"
#include "tests/player/shell_rig.h"

namespace {

using shelltest::DeviceRig;

// These are the paths the two buttons are expected to launch, relative to the current directory
// rather than absolute.
constexpr char16_t kFlashSetup[] = u".\\install_flash_player_activex\\install_flash_player_activex.exe";
constexpr char16_t kTavloSetup[] = u".\\install_tavlo\\install_tavlo.exe";

// The front dialog is the top of the modal stack, or 0 when none is open.
HWND Front(Device& d) { return d.TopModal() ? d.TopModal()->hwnd : 0; }

// Lists the front dialog's system menu with "-" for each separator, so a whole menu can be
// compared in one expectation.
std::vector<WString> SystemMenuTexts(Device& d) {
  std::vector<WString> texts;
  for (const MenuItem& item : *d.MenuItems(d.GetSystemMenu(Front(d)))) {
    texts.push_back(item.separator ? u"-" : item.text);
  }
  return texts;
}

// An ASSERT inside a void helper ends only this helper, not the step that called it.
void Click(Device& d, int id) { ASSERT_TRUE(d.ClickButton(d.GetDlgItem(Front(d), static_cast<UINT>(id)))); }
// Posted, so the command waits in the queue until the dialog's own loop reads it.
void SysCommand(Device& d, UINT id) { d.PostMessage(Front(d), WM_SYSCOMMAND, id); }
void Close(Device& d) { d.PostMessage(Front(d), WM_CLOSE); }

class InstallerTest : public ::testing::Test {
 protected:
  void MakeFile(const WString& path) {
    // The host directories are created first, then a two-byte file is written at the device path.
    std::filesystem::create_directories(std::filesystem::path(rig_.files.HostPath(path)).parent_path());
    ASSERT_TRUE(rig_.files.WriteAll(path, "MZ"));
  }
  // Runs the installer with `steps` as its input; they must end its dialog.
  void Run(std::vector<StepInput::Step> steps, const ResourceSet& resources = InstallerResources()) {
    // The device is given the address of this local, which stays valid because AfxWinMain returns
    // before Run does.
    StepInput input(std::move(steps));
    rig_.device.SetInputSource(&input);
    AfxWinMain(theInstallerApp, rig_.device, resources, u"");
    // Ended input would mean the steps ran out and the loops stopped that way, so each test's last
    // step must end the dialog itself.
    EXPECT_FALSE(rig_.device.InputEnded()) << "the dialog did not end by its own input";
    EXPECT_EQ(rig_.device.TopModal(), nullptr);
    // After the run, no modal loop remains and the app no longer holds a main window.
    EXPECT_EQ(theInstallerApp.m_pMainWnd, nullptr);
  }
  // Returns program and command line pairs in launch order.
  std::vector<std::pair<WString, WString>> Launched() const {
    std::vector<std::pair<WString, WString>> out;
    for (const LaunchedProgram& p : rig_.device.Launched()) out.emplace_back(p.program, p.commandLine);
    return out;
  }

  // root_ comes before rig_ because rig_ is built from root_'s path.
  TempDir root_{"tavlo-installer"};
  DeviceRig rig_{root_.Path()};
};

// The caption, button 1001's text and the system menu items all come from InstallerResources().
TEST_F(InstallerTest, DialogShowsWelcomeAndAboutItem) {
  Run({[](Device& d) {
         EXPECT_EQ(d.GetWindowText(Front(d)), u"Tavlo Installer");
         EXPECT_EQ(d.GetWindowText(d.GetDlgItem(Front(d), 1001)), u"2. Install Tavlo(*required) ");
         EXPECT_EQ(SystemMenuTexts(d), (std::vector<WString>{u"Close", u"-", u"&About installer..."}));
       },
       Close});
}

// The About item is left out both when its string is empty and when the string id is absent from
// the set.
TEST_F(InstallerTest, NoAboutItemWithoutItsText) {
  for (const WString& text : {WString(u""), WString(u"missing")}) {
    ResourceSet resources = InstallerResources();
    if (text.empty()) {
      resources.strings[inst::IDS_ABOUTBOX] = u"";
    } else {
      resources.strings.erase(inst::IDS_ABOUTBOX);
    }
    Run({[](Device& d) { EXPECT_EQ(SystemMenuTexts(d), std::vector<WString>{u"Close"}); }, Close}, resources);
  }
}

// With \Setup as the current directory, the relative paths resolve there, and the copy beside the
// root is not used. The test's hostLauncher records each host start as "path|argument" and reports
// success.
TEST_F(InstallerTest, ButtonsStartSetupsFromCurrentDirectoryInAnyOrder) {
  MakeFile(u"\\Setup\\install_tavlo\\install_tavlo.exe");
  MakeFile(u"\\Setup\\install_flash_player_activex\\install_flash_player_activex.exe");
  MakeFile(u"\\install_tavlo\\install_tavlo.exe");  // beside the root, not the current directory
  rig_.device.SetCurrentDirectory(u"\\Setup");
  std::vector<std::string> hostStarts;
  rig_.device.hostLauncher = [&](const std::string& program, const std::string& argument) {
    hostStarts.push_back(program + "|" + argument);
    return true;
  };
  Run({[](Device& d) { Click(d, inst::IDC_INSTALL_TAVLO); },  // button 2 before button 1
       [](Device& d) { Click(d, inst::IDC_INSTALL_FLASH); },
       [](Device& d) { Click(d, inst::IDC_INSTALL_TAVLO); },  // again: a new process each time
       Close});
  EXPECT_EQ(Launched(),
            (std::vector<std::pair<WString, WString>>{{kTavloSetup, u""}, {kFlashSetup, u""}, {kTavloSetup, u""}}));
  // Device paths map to host paths with forward slashes under \Setup's host folder, and the
  // argument after '|' is empty.
  const std::string setup = rig_.files.HostPath(u"\\Setup");
  const std::string tavlo = setup + "/install_tavlo/install_tavlo.exe|";
  const std::string flash = setup + "/install_flash_player_activex/install_flash_player_activex.exe|";
  EXPECT_EQ(hostStarts, (std::vector<std::string>{tavlo, flash, tavlo}));
}

// With no setup files written, clicking starts nothing and the installer dialog is still in front.
TEST_F(InstallerTest, MissingSetupStartsNothingAndDialogStays) {
  Run({[](Device& d) { Click(d, inst::IDC_INSTALL_FLASH); },
       [](Device& d) {
         EXPECT_TRUE(d.Launched().empty());
         EXPECT_EQ(d.GetWindowText(Front(d)), u"Tavlo Installer");
       },
       Close});
}

// Commands 16 and 31 bring the About box to the front, and it is closed each time with OK. After
// 32 and 15, the installer stays in front.
TEST_F(InstallerTest, AboutCommandsOpenAboutBoxOthersDoNot) {
  std::vector<WString> fronts;  // the caption in front after each command
  auto note = [&](Device& d) { fronts.push_back(d.GetWindowText(Front(d))); };
  Run({[](Device& d) { SysCommand(d, 16); }, note, [](Device& d) { Click(d, IDOK); },
       [](Device& d) { SysCommand(d, 31); }, note, [](Device& d) { Click(d, IDOK); },
       [](Device& d) { SysCommand(d, 32); }, note, [](Device& d) { SysCommand(d, 15); }, note, Close});
  EXPECT_EQ(fronts,
            (std::vector<WString>{u"About installer", u"About installer", u"Tavlo Installer", u"Tavlo Installer"}));
}

// Each run is a single step that posts IDOK or IDCANCEL, and Run's checks fail unless that alone
// ends the dialog.
TEST_F(InstallerTest, EnterAndEscapeEndTheDialog) {
  for (const int id : {IDOK, IDCANCEL}) {
    Run({[id](Device& d) { d.PostMessage(Front(d), WM_COMMAND, static_cast<WPARAM>(id)); }});
  }
}

}  // namespace
