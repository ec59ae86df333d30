#pragma once
// Installers of the built-in classes and global functions, one file each.
#include <string>

#include "engine/avm1/function.h"

namespace avm1 {
class Vm;
void InstallObject(Vm& vm);    // Object, plus ASSetPropFlags
void InstallFunction(Vm& vm);  // Function.prototype.call/apply
void InstallArray(Vm& vm);
void InstallString(Vm& vm);
void InstallNumber(Vm& vm);
void InstallBoolean(Vm& vm);
void InstallMath(Vm& vm);
// What a Math native without a function of its own does: reads the first two
// arguments as numbers and gives NaN.
Value MathUnnumbered(Vm& vm, Value self, Args args);
void InstallDate(Vm& vm);
void InstallError(Vm& vm);
void InstallAsBroadcaster(Vm& vm);
// Gives `o` a listener list and broadcastMessage/addListener/removeListener
// through the global AsBroadcaster.initialize.
void MakeBroadcaster(Vm& vm, Object* o);
void InstallTimers(Vm& vm);     // setInterval, clearInterval, setTimeout, clearTimeout
void InstallFunctions(Vm& vm);  // trace, escape, unescape, parseInt, parseFloat, isNaN, isFinite, getTimer, ASnative
void InstallXmlNode(Vm& vm);
void InstallXml(Vm& vm);  // after XMLNode
void InstallLoadVars(Vm& vm);
// An object's enumerable properties as URL-encoded variables, in enumeration
// order: what LoadVars sends, and the current clip's variables a getURL or a
// load with a method sends.
std::string EncodeVariables(Vm& vm, Object* o);
// `url` with `o`'s variables added to its query, when it has any.
std::string WithVariables(Vm& vm, std::string url, Object* o);
// A method argument: "GET" 1, "POST" 2, in any case; anything else 0.
int SendMethod(Vm& vm, Value method);
void InstallSystem(Vm& vm);
void InstallInputObjects(Vm& vm);  // Key, Mouse, Stage
void InstallPoint(Vm& vm);         // flash.geom
void InstallRectangle(Vm& vm);
void InstallMatrix(Vm& vm);
void InstallColorTransform(Vm& vm);
void InstallTextFormat(Vm& vm);
void InstallSharedObject(Vm& vm);
void InstallContextMenu(Vm& vm);  // ContextMenu, ContextMenuItem
void InstallExternalInterface(Vm& vm);
void InstallFileReference(Vm& vm);  // FileReference, FileReferenceList
void InstallLocalConnection(Vm& vm);
void InstallDeviceClasses(Vm& vm);  // Camera, Microphone, PrintJob, XMLSocket, Accessibility
void InstallFilters(Vm& vm);        // flash.filters
void InstallBitmapData(Vm& vm);     // flash.display.BitmapData
void InstallNatives(Vm& vm);        // ASnative, ASSetNative, ASSetNativeAccessor: after the classes they number
}  // namespace avm1
