// The module entry run twice in one process, as a host that loads and unloads the module twice
// would: the decoder core's context is made at attach and freed at detach each time.
#include <gtest/gtest.h>

#include <afxdllx.h>
#include <streams.h>

#include "module/module_app.h"
#include "qmx/core/decoder_core_context.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);

TEST(ModuleEntry, AttachAndDetachTwiceSetUpAndFreeTheDecoderCore) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));
  for (int cycle = 0; cycle < 2; ++cycle) {
    ASSERT_EQ(DecoderCoreGetContext(), nullptr) << cycle;
    ASSERT_TRUE(DllMain(instance, DLL_PROCESS_ATTACH, nullptr)) << cycle;
    DecoderCoreContext* context = DecoderCoreGetContext();
    ASSERT_NE(context, nullptr) << cycle;
    EXPECT_TRUE(g_extensionModule.bInitialized) << cycle;
    EXPECT_EQ(g_hInst, instance) << cycle;  // the class library's entry ran last
    // The slot table points into the work area, the last slot ending at its end.
    EXPECT_EQ(reinterpret_cast<BYTE*>(context->slots[35] + 1), context->workArea + kDecoderCoreWorkAreaBytes);
    EXPECT_EQ(context->workArea[kDecoderCoreWorkAreaBytes - 1], 0);  // zero-filled
    EXPECT_TRUE(DllMain(instance, DLL_THREAD_ATTACH, nullptr));
    EXPECT_TRUE(DllMain(instance, DLL_PROCESS_DETACH, nullptr)) << cycle;
    EXPECT_EQ(DecoderCoreGetContext(), nullptr) << cycle;
  }
}
