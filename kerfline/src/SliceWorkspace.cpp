// The workspace's arrays live behind a pointer so that callers see none of the slicer's own types.
#include "kerfline/SliceWorkspace.h"

#include "SliceState.h"

namespace Kerfline {

SliceWorkspace::SliceWorkspace() noexcept = default;
SliceWorkspace::~SliceWorkspace() = default;
SliceWorkspace::SliceWorkspace(SliceWorkspace&&) noexcept = default;
SliceWorkspace& SliceWorkspace::operator=(SliceWorkspace&&) noexcept = default;

detail::SliceState& SliceWorkspace::State() {
    if (!m_state) {
        m_state = std::make_unique<detail::SliceState>();
    }
    return *m_state;
}

}  // namespace Kerfline
