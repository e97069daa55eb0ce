// Joining test filters to a TestGraph and driving their states in the graph's order
// (renderers first, sources last), as the graph manager would.
#pragma once

#include "test_graph.h"

#include <initializer_list>

namespace lumora::test {

void JoinAll(TestGraph* graph, std::initializer_list<IBaseFilter*> filters);
void LeaveAll(std::initializer_list<IBaseFilter*> filters);
// In the order given (downstream first); the first failure is returned.
HRESULT PauseAll(std::initializer_list<IBaseFilter*> filters);
HRESULT RunAll(std::initializer_list<IBaseFilter*> filters, REFERENCE_TIME start = 0);
HRESULT StopAll(std::initializer_list<IBaseFilter*> filters);
// Both ends, so that no connection keeps a filter alive.
void DisconnectPair(IPin* output, IPin* input);

// Undoes a source -> middle -> sink chain: stops it downstream first, disconnects both
// links and takes the three filters out of the graph. Any filters with OutputPin() and
// InputPin() will do.
template <class Source, class Middle, class Sink>
void DismantleChain(Source* source, Middle* middle, Sink* sink) {
  StopAll({sink, middle, source});
  DisconnectPair(source->OutputPin(), middle->InputPin());
  DisconnectPair(middle->OutputPin(), sink->InputPin());
  LeaveAll({source, middle, sink});
}

}  // namespace lumora::test
