/*
 * Checks how MFC exceptions are thrown, described and released. Thrown ones live on the heap and
 * are freed through Delete by the handler, while those built on the stack must survive the same
 * call. Messages are read through one helper that turns a refusal into a marker text.
 */
#include <gtest/gtest.h>

#include <afx.h>

#include <string>

namespace {

std::string MessageOf(const CException* e, UINT size = 256) {
  // Filled with a non-zero byte, so a missing terminator is not hidden by zeros already in the
  // buffer.
  std::string buffer(size, '\x7F');
  UINT help = 99;
  if (!e->GetErrorMessage(buffer.data(), size, &help)) return "<none>";
  return std::string(buffer.c_str());
}

TEST(Exceptions, MemoryExceptionIsThrownByPointerAndDeleted) {
  try {
    AfxThrowMemoryException();
    FAIL() << "nothing thrown";
  } catch (CException* e) {
    EXPECT_NE(dynamic_cast<CMemoryException*>(e), nullptr);
    EXPECT_EQ(MessageOf(e), "Out of memory.");
    e->Delete();  // ASan reports a leak if this does not free it
  }
}

TEST(Exceptions, StringExceptionCarriesTheThrowersTextByteForByte) {
  try {
    AfxThrowStringException("シグネチャ異常");
  } catch (CStringException* e) {
    EXPECT_STREQ(e->GetText(), "シグネチャ異常");
    EXPECT_EQ(MessageOf(e), "シグネチャ異常");
    e->Delete();
  }
}

TEST(Exceptions, MessagesAreCutToTheBufferAndTerminated) {
  CStringException e("0123456789");
  // Five bytes hold four characters and the terminator; a buffer of one byte still succeeds with
  // an empty text.
  EXPECT_EQ(MessageOf(&e, 5), "0123");
  char tiny[1] = {'x'};
  EXPECT_TRUE(e.GetErrorMessage(tiny, 1));
  EXPECT_EQ(tiny[0], 0);
  EXPECT_FALSE(e.GetErrorMessage(nullptr, 10));
}

TEST(Exceptions, StackExceptionsAreNotFreedByDelete) {
  // FALSE says the object was not allocated on the heap, which turns Delete into a call that
  // leaves the memory alone.
  CMemoryException onStack(FALSE);
  onStack.Delete();  // must not free stack memory
  EXPECT_EQ(MessageOf(&onStack), "Out of memory.");
  CException plain(FALSE);
  EXPECT_EQ(MessageOf(&plain), "<none>");
}

TEST(Exceptions, TryCatchMacrosMapOntoCppExceptions) {
  int caught = 0;
  TRY { AfxThrowFileException(CFileException::diskFull, 112, "C:\\x.bin"); }
  // CATCH declares e as a pointer to the named class, so it is used and deleted as in a plain
  // catch block.
  CATCH(CFileException, e) {
    caught = e->m_cause;
    e->Delete();
  }
  END_CATCH
  EXPECT_EQ(caught, CFileException::diskFull);
}

}  // namespace
