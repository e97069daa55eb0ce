// The four log methods every handler's log interface has (IRphLog's layout), written once: a
// handler derives from CRphLogMethods<its log interface> and hands over its packet log.
#pragma once

#include "lumora/rtp_payload_handlers.h"
#include "rtp/handlers/core/rph_packet_log.h"

template <class LogInterface>
class CRphLogMethods : public LogInterface {
 public:
  STDMETHODIMP put_LogMode(LONG mode) override { return RphLog().PutMode(mode); }
  STDMETHODIMP get_LogMode(LONG* mode) override { return RphLog().GetMode(mode); }
  STDMETHODIMP put_LogFile(char* name) override { return RphLog().PutFile(name); }
  STDMETHODIMP get_LogFile(char* name) override { return RphLog().GetFile(name); }

 protected:
  virtual CRphPacketLog& RphLog() = 0;
};
