// CRphTransformFilter: the transform-filter plumbing every payload handler shares. Its Receive
// only hands the packet to the core (m_rph), whose worker delivers through this filter's
// output pin; it accepts RTP packet samples only and names the handler's two pages.
#pragma once

#include <streams.h>

#include "rtp/handlers/core/rph_core.h"
#include "rtp/handlers/core/rph_output.h"

class CRphTransformFilter : public CTransformFilter, public ISpecifyPropertyPages, protected IRphOutput {
 public:
  // CTransformFilter
  HRESULT CheckInputType(const CMediaType* input) override;
  HRESULT Receive(IMediaSample* sample) override;

  // ISpecifyPropertyPages: the settings page, then the log page.
  STDMETHODIMP GetPages(CAUUID* pages) override;

 protected:
  // Makes both pins at once, so that the worker's output pin never changes under it.
  CRphTransformFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID filter, REFCLSID settingsPage, REFCLSID logPage);

  virtual CRphCore& RphCore() = 0;

  // IRphOutput: the output pin, from the worker thread.
  HRESULT GetDeliveryBuffer(IMediaSample** sample) override;
  HRESULT Deliver(IMediaSample* sample) override;

 private:
  const CLSID settingsPage_;
  const CLSID logPage_;
};
