// COM runtime internals shared by the areas of libplatform: classes the platform serves
// itself (found by CoCreateInstance before the registry), and the class library's view of
// which module an object or address belongs to.
#pragma once

#include <objbase.h>

class CUnknown;

namespace lumora::platform {

// Creates an instance for CoCreateInstance/IClassFactory::CreateInstance: `outer` is the
// aggregating object or nullptr; with an outer object, `riid` is IID_IUnknown (the runtime
// checks this before calling) and the inner non-delegating unknown is handed out.
using PlatformClassCreate = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

// Makes `clsid` a class served by libplatform. Registering the same class again replaces
// the function. Safe to call from static initialisers.
void RegisterPlatformClass(REFCLSID clsid, PlatformClassCreate create);
// nullptr when the platform does not serve the class.
PlatformClassCreate FindPlatformClass(REFCLSID clsid);

// For classes written on the class library: runs a CFactoryTemplate-style creation
// function and hands out `riid` from the new object (CUnknown::NonDelegatingQueryInterface),
// releasing the object when that fails.
HRESULT CreateClassLibraryObject(CUnknown* (*create)(IUnknown* outer, HRESULT* phr),
                                 IUnknown* outer, REFIID riid, void** ppv);

// Registers a class-library class at static initialisation:
//   static lumora::platform::PlatformClassRegistrar reg(CLSID_X, CX::CreateInstance);
struct PlatformClassRegistrar {
  PlatformClassRegistrar(REFCLSID clsid, PlatformClassCreate create) {
    RegisterPlatformClass(clsid, create);
  }
};

// The module (its HMODULE: load address) that contains `address`; nullptr when none does.
HMODULE ModuleOfAddress(const void* address);
// The module that holds the code of the most derived class of `object` (read through its
// vtable), e.g. to find the resources of a property page written in a module.
HMODULE ModuleOfObject(const void* polymorphicObject);

// Live class-library objects whose most derived class lives in `module` (what a module's
// DllCanUnloadNow asks).
LONG ObjectsActiveInModule(HMODULE module);

}  // namespace lumora::platform

class CFactoryTemplate;

namespace lumora::platform {

// The work of AMovieDllRegisterServer2 for a module's class table (the module passes its
// own g_Templates and instance): TRUE writes every template's server keys and then
// registers the filters' set-up data through the filter mapper (needed only when a
// template has set-up data); FALSE removes the filters' registrations and then the keys.
HRESULT RegisterModuleTemplates(const CFactoryTemplate* templates, int count, HMODULE module, BOOL bRegister);

}  // namespace lumora::platform
