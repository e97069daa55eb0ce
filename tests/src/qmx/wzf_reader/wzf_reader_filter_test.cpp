// The reader's interface without a running graph: a new reader, OpenFile in every state, the
// speed, direction and read mode through pause and resume, the range setters and jumps, the
// step states, the time getters, and the notices through a host window.
#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "wzf_reader_fixture.h"

namespace wzftest {
namespace {

using Reader = IWZfFileReader;

// The getters have to answer before any file is opened: the texts of the file come back empty,
// while the current time and the range start read as time zero in full format.
TEST_F(ReaderTest, ANewReaderIsStoppedWithNothingToShow) {
  EXPECT_EQ(State(), kWzfStopped);
  // Starts at a value none of the getters below may return, so a getter that answers S_OK without
  // writing fails its check.
  LONG value = -1;
  double speed = 0;
  EXPECT_EQ(S_OK, reader_->get_PlayDirection(&value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(S_OK, reader_->get_PlaySpeed(&speed));
  EXPECT_EQ(speed, 1.0);
  EXPECT_EQ(S_OK, reader_->get_ReadMode(&value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(S_OK, reader_->get_ReaderType(&value));
  EXPECT_EQ(value, 2);
  EXPECT_EQ(S_OK, reader_->get_ReservedValue(&value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(S_OK, reader_->put_ReservedValue(7));
  EXPECT_EQ(S_OK, reader_->get_PictureRate(&value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(S_OK, reader_->get_StartDaylightSaving(&value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(S_OK, reader_->get_EndOffsetMinutes(&value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Text(&Reader::get_FileName), "");
  EXPECT_EQ(Text(&Reader::get_ReservedText), "");
  EXPECT_EQ(Text(&Reader::get_StartTime), "");
  EXPECT_EQ(Text(&Reader::get_EndTime), "");
  EXPECT_EQ(Text(&Reader::get_CurrentTime), "1970/01/01 00:00:00:000");
  EXPECT_EQ(Text(&Reader::get_RangeStart), "1970/01/01 00:00:00:000");
  EXPECT_EQ(E_FAIL, reader_->put_NotifyWindow(nullptr));
  // Play with no file: playing, reading nothing.
  EXPECT_EQ(S_OK, reader_->Play());
  EXPECT_EQ(State(), kWzfPlaying);
  EXPECT_EQ(E_FAIL, reader_->Play());
  // Gives the reading thread time to queue something by mistake before the queue is found empty.
  Sleep(20);
  EXPECT_EQ(Queued(), 0);
  EXPECT_EQ(S_OK, wzf_->Stop());
  EXPECT_EQ(State(), kWzfStopped);
}

// What OpenFile does depends on the state. From stopped or closed it opens the file and waits
// paused; while paused it answers S_OK but keeps the file it has; while playing it fails. So S_OK
// alone does not tell that the new file is the open one, and the test asks for the name each time.
TEST_F(ReaderTest, OpenFileByState) {
  const std::string first = WriteRecording(NoonRecording(8), "first.wzf");
  const std::string second = WriteRecording(NoonRecording(4), "second.wzf");
  EXPECT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(first.c_str()), 0));
  EXPECT_EQ(State(), kWzfPaused) << "waiting at the start";
  EXPECT_EQ(Text(&Reader::get_FileName), first);
  EXPECT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(second.c_str()), 0)) << "paused: the first file stays";
  EXPECT_EQ(Text(&Reader::get_FileName), first);
  EXPECT_EQ(S_OK, reader_->Play());
  EXPECT_EQ(E_FAIL, reader_->OpenFile(const_cast<char*>(second.c_str()), 0));
  EXPECT_EQ(S_OK, wzf_->Stop());
  // The stop comes first because a playing reader would refuse the call whatever the name; here
  // the failure is due to the file itself.
  const std::string missing = files_.Path("missing.wzf");
  EXPECT_EQ(E_FAIL, reader_->OpenFile(const_cast<char*>(missing.c_str()), 0));
  EXPECT_EQ(State(), kWzfStopped);
  EXPECT_EQ(Text(&Reader::get_FileName), missing) << "the name stays stored";
  EXPECT_EQ(S_OK, reader_->CloseFile());
  EXPECT_EQ(State(), kWzfClosed);
  EXPECT_EQ(Text(&Reader::get_FileName), "");
  EXPECT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(second.c_str()), 1));
  EXPECT_EQ(State(), kWzfPaused);
  // The reader is paused again, where a real name would get S_OK with nothing opened; a null name
  // fails even so.
  EXPECT_EQ(E_FAIL, reader_->OpenFile(nullptr, 0));
}

// Names are handed back through 256-byte buffers: 255 characters are kept, 256 refused.
TEST_F(ReaderTest, NamesOfTwoHundredAndFiftySixCharactersAreRefused) {
  // 255 characters and the terminating zero just fill 256 bytes. Neither file exists, so both
  // opens answer E_FAIL and only the stored name tells the two cases apart.
  const std::string kept(255, 'k');
  const std::string refused(256, 'r');
  EXPECT_EQ(E_FAIL, reader_->OpenFile(const_cast<char*>(kept.c_str()), 0)) << "no such file";
  EXPECT_EQ(Text(&Reader::get_FileName), kept);
  EXPECT_EQ(E_FAIL, reader_->OpenFile(const_cast<char*>(refused.c_str()), 0));
  EXPECT_EQ(Text(&Reader::get_FileName), kept) << "the refused name is not stored";
}

// The thread holds one signed speed: the play speed, negative when the direction is 2. Setting
// either value must keep the other, so 200.0 becomes -200.0 on the turn to reverse and 200.0 again
// on the turn back.
TEST_F(ReaderTest, SpeedDirectionAndReadModeReachTheThread) {
  CDropletReadThread* thread = reader_->ReadingThread();
  // Values just outside 1 to 200 are refused, while 200.0 itself is taken below. NaN needs its own
  // case because every ordered comparison with it is false, so a check written as "below 1 or
  // above 200" would let it through.
  for (double refused : {0.5, 0.99, 200.01, 250.0, std::nan("")}) EXPECT_EQ(E_FAIL, reader_->put_PlaySpeed(refused)) << refused;
  EXPECT_EQ(S_OK, reader_->put_PlaySpeed(200.0));
  EXPECT_EQ(thread->GetSpeed(), 200.0);
  EXPECT_EQ(S_OK, reader_->put_PlayDirection(2));
  EXPECT_EQ(thread->GetSpeed(), -200.0);
  EXPECT_EQ(S_OK, reader_->put_PlayDirection(0));
  LONG direction = 0;
  reader_->get_PlayDirection(&direction);
  EXPECT_EQ(direction, 1) << "0 is forward";
  EXPECT_EQ(thread->GetSpeed(), 200.0);
  EXPECT_EQ(E_FAIL, reader_->put_PlayDirection(3));
  EXPECT_EQ(E_FAIL, reader_->put_PlayDirection(-1));
  EXPECT_EQ(E_FAIL, reader_->put_ReadMode(2));
  EXPECT_EQ(E_FAIL, reader_->put_ReadMode(-1));
  EXPECT_EQ(S_OK, reader_->put_ReadMode(1));
  LONG mode = 0;
  reader_->get_ReadMode(&mode);
  EXPECT_EQ(mode, 1);

  // While playing each change passes through a pause and plays on.
  const std::string path = WriteRecording(NoonRecording(200));
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path.c_str()), 0));
  // The checks above left the speed at 200, so it is set to normal before play starts.
  ASSERT_EQ(S_OK, reader_->put_PlaySpeed(1.0));
  ASSERT_EQ(S_OK, reader_->Play());
  EXPECT_TRUE(thread->IsRunning());
  EXPECT_EQ(S_OK, reader_->put_PlaySpeed(4.0));
  EXPECT_EQ(S_OK, reader_->put_PlayDirection(2));
  EXPECT_EQ(S_OK, reader_->put_ReadMode(0));
  EXPECT_EQ(State(), kWzfPlaying);
  EXPECT_TRUE(thread->IsRunning());
  // Speed 4 and the reverse direction both outlast the later changes, each with its own pause and
  // resume: 4.0 turned negative gives -4.0.
  EXPECT_EQ(thread->GetSpeed(), -4.0);
  EXPECT_EQ(S_OK, wzf_->Pause());
  EXPECT_EQ(State(), kWzfPaused);
  EXPECT_FALSE(thread->IsRunning());
  EXPECT_EQ(Queued(), 0) << "a pause empties the queue";
}

// A range end with no-jump 0 jumps to the range start; texts that do not read are ignored;
// jumps by state.
TEST_F(ReaderTest, RangesAndJumps) {
  const std::string path = WriteRecording(NoonRecording(30));
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path.c_str()), 0));
  CDropletReadThread* thread = reader_->ReadingThread();
  // Picture n lies 2 + 2n fields after 12:00:00, at 60 fields a second. Picture 0 is at 2 fields,
  // 33 ms, and the last of the 120 pictures, 119, at 240 fields, 4.000 s.
  EXPECT_EQ(Text(&Reader::get_RangeStart), "2024/01/01 12:00:00:033");
  EXPECT_EQ(Text(&Reader::get_RangeEnd), "2024/01/01 12:00:04:000");
  // 2.5 s is 150 fields. The range end becomes the first picture later than that, picture 75 at
  // 152 fields, so 533 ms is read back and not the 500 asked for. It lies in group 18.
  char end[] = "2024/01/01 12:00:02:500";
  EXPECT_EQ(S_OK, reader_->put_RangeEnd(end, 1));
  EXPECT_EQ(Text(&Reader::get_RangeEnd), "2024/01/01 12:00:02:533");
  // 1.5 s is 90 fields, exactly picture 44 in group 11. A range start takes the last picture not
  // later than the text, so this one reads back unchanged.
  char start[] = "2024/01/01 12:00:01:500";
  EXPECT_EQ(S_OK, reader_->put_RangeStart(start, 1));
  EXPECT_EQ(Text(&Reader::get_RangeStart), "2024/01/01 12:00:01:500");
  ASSERT_EQ(S_OK, reader_->put_FramePosition(12));
  // To the group of 12:00:01's last picture (14), inside the range; a jump to the range end
  // (12:00:02's last picture, group 22) would lie past it.
  EXPECT_EQ(S_OK, reader_->put_RangeEnd(end, 0));
  EXPECT_EQ(State(), kWzfPaused);
  // Group 14 lies strictly between group 11, which holds the range start, and group 18, which
  // holds the range end, so none of the four tests may be true.
  EXPECT_FALSE(thread->IsPastRange());
  EXPECT_FALSE(thread->IsBeforeRange());
  EXPECT_FALSE(thread->IsAtRangeStart());
  EXPECT_FALSE(thread->IsAtRangeEnd());
  char garbage[] = "12:00";
  EXPECT_EQ(S_OK, reader_->put_RangeStart(garbage, 0));
  EXPECT_EQ(S_OK, reader_->put_RangeEnd(nullptr, 0));
  EXPECT_EQ(Text(&Reader::get_RangeStart), "2024/01/01 12:00:01:500");
  // The recording has groups 0 to 29 and the range starts in group 11. The setter's S_OK therefore
  // does not prove that the position moved.
  EXPECT_EQ(S_OK, reader_->put_FramePosition(999)) << "ignored, and still S_OK";
  EXPECT_EQ(S_OK, reader_->put_FramePosition(5)) << "before the range: ignored";

  // Jump reports a text it cannot read with E_FAIL, whereas the range setters above answer S_OK to
  // the same text and change nothing.
  EXPECT_EQ(E_FAIL, reader_->Jump(nullptr));
  EXPECT_EQ(E_FAIL, reader_->Jump(garbage));
  // The last picture of this second is 119 in group 29, beyond the range end set above. The jump
  // is accepted all the same and leaves the reader at the range end.
  char jump[] = "2024/01/01 12:00:04:000";
  ASSERT_EQ(S_OK, wzf_->Stop());
  EXPECT_EQ(S_OK, reader_->Jump(jump));
  EXPECT_EQ(State(), kWzfPaused) << "a jump from stopped waits paused";
  EXPECT_TRUE(thread->IsAtRangeEnd());
  ASSERT_EQ(S_OK, reader_->Play());
  EXPECT_EQ(S_OK, reader_->Jump(start));
  EXPECT_EQ(State(), kWzfPaused) << "a jump while playing pauses";
  EXPECT_FALSE(thread->IsRunning());
  ASSERT_EQ(S_OK, reader_->CloseFile());
  // The text is one that reads and was accepted a moment ago; it is the closed state that refuses
  // it. A merely stopped reader took a jump above.
  EXPECT_EQ(E_FAIL, reader_->Jump(start));
}

// Without a pending step nothing is built; a forward step at the end tells 24 and, once the
// last group went out, answers S_FALSE; a backward step before the start tells 23.
TEST_F(ReaderTest, StepStates) {
  const std::string path = WriteRecording(NoonRecording(16));
  ASSERT_EQ(S_OK, reader_->ExecuteStep()) << "stopped: nothing";
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path.c_str()), 0));
  EXPECT_EQ(S_OK, reader_->ExecuteStep());
  EXPECT_EQ(Queued(), 0) << "no pending step";
  EXPECT_EQ(S_OK, reader_->StepForward());
  EXPECT_EQ(S_OK, reader_->ExecuteStep());
  // Taking the frames also empties the queue, so each count of one below belongs to a single step.
  std::vector<Bytes> frames = TakeFrames(reader_->FrameQueue());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], Expected(7, 0x50)) << "the open waits on group 7 (12:00:00's last picture)";
  EXPECT_EQ(S_OK, reader_->ExecuteStep()) << "the step stays pending";
  frames = TakeFrames(reader_->FrameQueue());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], Expected(8, 0x50));
  EXPECT_TRUE(Notices().empty());

  // The 16 groups hold pictures 0 to 63, and picture 63 lies 128 fields, 2.133 s, after noon. The
  // last picture of 12:00:02 is therefore in group 15, the last group.
  char end[] = "2024/01/01 12:00:02:000";
  ASSERT_EQ(S_OK, reader_->Jump(end));
  EXPECT_EQ(S_OK, reader_->StepForward());
  EXPECT_EQ(S_OK, reader_->ExecuteStep()) << "the last group";
  EXPECT_EQ(Notices(), std::vector<WPARAM>{kWzfNoticeRangeEndReached});
  frames = TakeFrames(reader_->FrameQueue());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], Expected(15, 0x50));
  EXPECT_EQ(S_FALSE, reader_->ExecuteStep()) << "nothing after it";
  // Notices hands over only what came since it was last asked, so this is a second notice: the
  // step that finds nothing more tells the end again.
  EXPECT_EQ(Notices(), std::vector<WPARAM>{kWzfNoticeRangeEndReached});

  // The forward step is still pending here. The pause drops it, so that the backward step below
  // starts with none pending.
  ASSERT_EQ(S_OK, wzf_->Pause()) << "no step pending";
  ASSERT_EQ(S_OK, reader_->put_FramePosition(0));
  EXPECT_EQ(S_OK, reader_->StepBackward());
  LONG direction = 0;
  reader_->get_PlayDirection(&direction);
  EXPECT_EQ(direction, 2) << "a backward step turns the direction";
  // The backward step moves off group 0 before building, so there is nothing to show. The first
  // forward step after the open, by contrast, built the very group the reader was waiting on.
  EXPECT_EQ(S_FALSE, reader_->ExecuteStep()) << "one before the first group";
  EXPECT_EQ(Notices(), std::vector<WPARAM>{kWzfNoticeRangeStartReached});
  EXPECT_EQ(S_OK, reader_->StepForward()) << "a pending step just turns";
  reader_->get_PlayDirection(&direction);
  // With a step already pending StepForward is accepted, but the direction read back is still the
  // backward one.
  EXPECT_EQ(direction, 2);
  EXPECT_EQ(S_OK, wzf_->Pause());
  // S_OK with an empty queue means that no step was pending; a pending step that ran out of groups
  // would answer S_FALSE, as above.
  EXPECT_EQ(S_OK, reader_->ExecuteStep()) << "a pause drops the pending step";
  EXPECT_EQ(Queued(), 0);
}

// With the graph stopped the pin never tells that a step went out: the step does not wait
// for it (it once waited for ever).
TEST_F(ReaderTest, AStepWithTheGraphStoppedReturnsWithoutWaiting) {
  const std::string path = WriteRecording(NoonRecording(8));
  ConnectSink();
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path.c_str()), 0));
  ASSERT_EQ(S_OK, reader_->StepForward());
  // The step runs on a thread of its own so that this one can put a limit on the wait; a step that
  // returns ends the wait at once.
  std::future<HRESULT> step = std::async(std::launch::async, [&] { return reader_->ExecuteStep(); });
  ASSERT_EQ(step.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the step hangs";
  EXPECT_EQ(step.get(), S_OK);
  // The frame was built and stays queued, since a stopped graph does not carry it on to the sink.
  EXPECT_EQ(Queued(), 1);
}

// The start time adds the daylight-saving hour, the current time does not and stays inside
// the range while paused; the end time is the picture after the start's.
TEST_F(ReaderTest, TimeGetters) {
  wzfwriter::WzfRecording recording = NoonRecording(30);
  // This mark on the record moves the start and end times below from 12:00 to 13:00 and makes both
  // daylight getters answer 1. The current time stays at 12:00.
  recording.records[0].daylight = 0x0080;
  const std::string path = WriteRecording(recording);
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path.c_str()), 0));
  EXPECT_EQ(Text(&Reader::get_CurrentTime), "1970/01/01 00:00:00:000") << "before any frame";
  // Builds the waiting group, 7, without play or a step; the current time has a value only from
  // here on.
  ASSERT_EQ(S_OK, reader_->ShowCurrentFrame());
  EXPECT_EQ(Queued(), 1);
  // Group 7 starts with picture 28, 58 fields after 12:00:00 (966 ms); picture 29 lies at
  // 12:00:01.000.
  EXPECT_EQ(Text(&Reader::get_StartTime), "2024/01/01 13:00:00");
  EXPECT_EQ(Text(&Reader::get_EndTime), "2024/01/01 13:00:01");
  EXPECT_EQ(Text(&Reader::get_CurrentTime), "2024/01/01 12:00:00:966");
  LONG flag = 0, rate = 0;
  EXPECT_EQ(S_OK, reader_->get_StartDaylightSaving(&flag));
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(S_OK, reader_->get_EndDaylightSaving(&flag));
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(S_OK, reader_->get_PictureRate(&rate));
  EXPECT_EQ(rate, 29970000);
  // 500 ms is 30 fields, so the range end is picture 15 at 32 fields, 533 ms. The frame built at
  // 966 ms lies past it, and the paused reader answers with the range end instead.
  char end[] = "2024/01/01 12:00:00:500";
  ASSERT_EQ(S_OK, reader_->put_RangeEnd(end, 1));
  EXPECT_EQ(Text(&Reader::get_CurrentTime), "2024/01/01 12:00:00:533") << "held at the range end";
  ASSERT_EQ(S_OK, wzf_->Stop());
  EXPECT_EQ(Text(&Reader::get_CurrentTime), "2024/01/01 12:00:00:966") << "stopped: as built";
  ASSERT_EQ(S_OK, reader_->Jump(end));
  ASSERT_EQ(S_OK, reader_->put_PlayDirection(2));
  // 100 ms is 6 fields, exactly picture 2. The built 966 ms lies after that start, so it is shown
  // as it is, although it is also past the range end at 533 ms: in reverse the end does not hold
  // it.
  char start[] = "2024/01/01 12:00:00:100";
  ASSERT_EQ(S_OK, reader_->put_RangeStart(start, 1));
  EXPECT_EQ(Text(&Reader::get_CurrentTime), "2024/01/01 12:00:00:966") << "reverse: only the start holds";
  // 1.2 s is 72 fields, exactly picture 35. No frame is built after the file is opened again, so
  // the time from before, 966 ms, is still kept; it lies before this start and is held there.
  char later[] = "2024/01/01 12:00:01:200";
  ASSERT_EQ(S_OK, reader_->put_RangeEnd(nullptr, 1));
  ASSERT_EQ(S_OK, reader_->CloseFile());
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path.c_str()), 1));
  ASSERT_EQ(S_OK, reader_->put_PlayDirection(2));
  ASSERT_EQ(S_OK, reader_->put_RangeStart(later, 1));
  EXPECT_EQ(Text(&Reader::get_CurrentTime), "2024/01/01 12:00:01:200") << "reverse: held at the range start";
  ASSERT_EQ(S_OK, reader_->CloseFile());
  EXPECT_EQ(Text(&Reader::get_CurrentTime), "2024/01/01 12:00:00:966") << "closed: as built";
}

// Notices are posted as messages and must arrive in the order of the calls, 24 before 23 here.
// Only 107 and 108 carry an argument.
TEST_F(ReaderTest, NoticesThroughTheHostWindow) {
  EXPECT_EQ(S_OK, reader_->PostNotice22());
  EXPECT_EQ(S_OK, reader_->PostNotice24());
  EXPECT_EQ(S_OK, reader_->PostNotice23());
  EXPECT_EQ(S_OK, reader_->PostNotice26());
  EXPECT_EQ(S_OK, reader_->PostNotice27());
  EXPECT_EQ(S_OK, reader_->PostNotice107(5));
  EXPECT_EQ(S_OK, reader_->PostNotice108(-7));
  EXPECT_EQ(S_OK, reader_->PostNotice109());
  std::vector<LPARAM> arguments;
  EXPECT_EQ(Notices(&arguments), (std::vector<WPARAM>{22, 24, 23, 26, 27, 107, 108, 109}));
  // The -7 shows that a negative argument keeps its sign when widened to LPARAM.
  EXPECT_EQ(arguments, (std::vector<LPARAM>{0, 0, 0, 0, 0, 5, -7, 0}));

  // Played to its end (no graph: the queue is emptied here), the reader tells 24 once the
  // queue has drained.
  const std::string path = WriteRecording(NoonRecording(16));
  ASSERT_EQ(S_OK, reader_->OpenFile(const_cast<char*>(path.c_str()), 0));
  ASSERT_EQ(S_OK, reader_->Play());
  ASSERT_TRUE(WaitUntil([&] { return Queued() == 9; })) << "groups 7 to 15";
  // Every group has been read by now, so a reader that told the end on its last read, not on the
  // drained queue, would post within this time.
  Sleep(300);
  EXPECT_TRUE(Notices().empty()) << "frames still wait";
  // Stands in for the consumer that a graph would have: emptying the queue is what lets the end
  // notice go out.
  reader_->FlushQueue();
  EXPECT_TRUE(WaitForNotice(kWzfNoticeRangeEndReached));

  // A window that is gone is not posted to.
  auto gone = std::make_unique<jpegtest::MessageWindow>();
  // The handle is kept and given to the reader while the window still exists, then the window is
  // destroyed. The reader is left with a stale handle, and posting must still answer S_OK.
  const HWND hwnd = gone->hwnd();
  ASSERT_EQ(S_OK, reader_->put_NotifyWindow(hwnd));
  gone.reset();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(S_OK, reader_->PostNotice22());
}

}  // namespace
}  // namespace wzftest
