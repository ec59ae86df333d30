#pragma once
// Where the device's input comes from: a scenario script, a window, or nothing.

class Device;

// Supplies input when the message queue is empty and no timer is due. Next
// acts on the device (posts messages, moves the clock, answers dialogs) and
// returns false when no more input will ever come.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual bool Next(Device& device) = 0;
};
