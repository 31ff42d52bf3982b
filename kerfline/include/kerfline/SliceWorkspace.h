#pragma once

#include <memory>

namespace Kerfline {

namespace detail {
struct SliceState;
}

// The working arrays of slicing, kept by a caller that cuts often: after the first few cuts they
// are large enough and cutting allocates nothing, on any number of threads. Their contents are the
// slicer's own; a workspace serves one cut at a time. Constructing one allocates nothing: the
// arrays come with its first cut.
class SliceWorkspace {
public:
    SliceWorkspace() noexcept;
    ~SliceWorkspace();
    SliceWorkspace(SliceWorkspace&&) noexcept;
    SliceWorkspace& operator=(SliceWorkspace&&) noexcept;
    SliceWorkspace(const SliceWorkspace&) = delete;
    SliceWorkspace& operator=(const SliceWorkspace&) = delete;

private:
    friend class Slicer;
    // Made on the first cut (and again after the workspace was moved from).
    detail::SliceState& State();

    std::unique_ptr<detail::SliceState> m_state;
};

}  // namespace Kerfline
