#pragma once
#include <cstdint>

// Where the preprocessed methods report their work for debug colouring:
// `opened` for a cell that joins the frontier (blue), `closed` for one that
// has been dealt with (yellow).
class SearchPainter {
public:
    virtual ~SearchPainter() = default;
    virtual void opened(int32_t row, int32_t col) = 0;
    virtual void closed(int32_t row, int32_t col) = 0;
};

// Any painter with opened() and closed() as a SearchPainter.
template <class Painter>
class PainterRef final : public SearchPainter {
public:
    explicit PainterRef(Painter& painter) : target(painter) {}
    void opened(int32_t row, int32_t col) override { target.opened(row, col); }
    void closed(int32_t row, int32_t col) override { target.closed(row, col); }

private:
    Painter& target;
};
