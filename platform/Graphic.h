#pragma once
// The base of every picture kind (bitmap, metafile, icon, JPEG) and the
// picture holder of picture objects.
#include "platform/GraphicsTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zn {

class TCanvas;

class TGraphic {
public:
    virtual ~TGraphic() = default;

    virtual int32_t Width() const = 0;   // pixels
    virtual int32_t Height() const = 0;  // pixels
    virtual bool Empty() const = 0;

    // Reads the graphic's own file form (a BMP file, EMF or placeable WMF
    // bytes, an icon file, JFIF data). Damaged data raises zn::Exception and
    // leaves the graphic as it was.
    virtual void LoadFromBytes(std::span<const uint8_t> data) = 0;
    // The same file form.
    virtual std::vector<uint8_t> SaveToBytes() const = 0;

    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    // Draws the whole graphic stretched onto dest (what TCanvas::StretchDraw calls).
    virtual void Draw(TCanvas& canvas, const TRect& dest) const = 0;
};

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture& other) { Assign(other); }
    TPicture& operator=(const TPicture& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
    void Assign(const TPicture& other) { graphic_ = other.graphic_ ? other.graphic_->Clone() : nullptr; }
    void Clear() { graphic_.reset(); }

    int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
    int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }

private:
    std::unique_ptr<TGraphic> graphic_;
};

} // namespace zn
