#pragma once
// Installers of the built-in classes and global functions, one file each.
namespace avm1 {
class Vm;
class Object;
void InstallObject(Vm& vm);    // Object, plus ASSetPropFlags
void InstallFunction(Vm& vm);  // Function.prototype.call/apply
void InstallArray(Vm& vm);
void InstallString(Vm& vm);
void InstallNumber(Vm& vm);
void InstallBoolean(Vm& vm);
void InstallMath(Vm& vm);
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
void InstallFilters(Vm& vm);     // flash.filters
void InstallBitmapData(Vm& vm);  // flash.display.BitmapData
}  // namespace avm1
