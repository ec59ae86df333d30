#pragma once
// tavlo-sim: runs the player (or the installer) on a simulated device driven
// by a scenario script. The script is the device's input source: whenever the
// program's message pump runs dry, the next lines are executed until one of
// them gives the program something to do.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/tavlo-sim/script_syntax.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/display/screen_input.h"
#include "platform/files/file_system.h"
#include "platform/services/registry.h"
#include "tests/support/scripted_control.h"

class Interpreter final : public InputSource {
 public:
  Interpreter(std::string scriptName, std::string scriptText);
  ~Interpreter() override;
  // Runs the whole script; returns the process exit code (0, or 1 after a failure).
  int Run();

  bool Next(Device& device) override;

  // Options of a second process started by `start2` (see main.cpp).
  struct SecondInstance {
    std::string root;
    std::string module;
    std::uint64_t clock = 0;
    std::string commandLine;
    int width = 240, height = 320, menuBar = 26, dpi = 96;
    std::string control = "scripted";
  };
  static int RunSecondInstance(const SecondInstance& options);

 private:
  enum class Phase { Setup, Running, Ended };
  // Executes one line; returns true when it gave the program input (the pump should run).
  bool Execute(const ScriptLine& line);
  bool ExecuteSetup(const std::string& word, LineReader& r);
  bool ExecuteRunning(const std::string& word, LineReader& r);
  std::string Query(const std::string& q, LineReader& r);
  [[noreturn]] void Fail(const std::string& message);
  [[noreturn]] void EndOfScript();
  void Start(const WString& commandLine);
  void Start2(const WString& commandLine);
  Device& Dev();
  void RequireRunning();
  HWND NamedWindow(const std::string& name);
  HWND DialogInFront();
  // Control `id` of the dialog in front; fails the script when there is none.
  HWND DialogControl(UINT id);

  std::string name_;
  std::vector<ScriptLine> lines_;
  std::size_t cursor_ = 0;
  int currentLine_ = 0;
  Phase phase_ = Phase::Setup;

  std::string root_;
  VirtualClock clock_;
  std::unique_ptr<FileSystem> files_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<platform::display::ScreenInput> screenInput_;  // the stylus and keys on the screen
  std::shared_ptr<ScriptedState> scripted_ = std::make_shared<ScriptedState>();

  // Set-up.
  ScreenConfig screen_;
  WString module_ = u"\\Program Files\\Tavlo\\tavlo.exe";
  std::string control_ = "scripted";
  bool socketsFail_ = false;
  bool foregroundOther_ = false;
  bool installer_ = false;
  WString cwd_ = u"\\";
  bool powerRefuse_ = false;
  std::optional<std::uint32_t> volume_;
  HWND otherWindow_ = 0;

  std::optional<int> exitCode2_;
  bool secondRunning_ = false;
  bool ctrlHeld_ = false;
};
