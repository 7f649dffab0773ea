#pragma once
// A metafile picture: the bytes of an enhanced metafile (a recorded page, an
// EMF picture) or of a placeable Windows metafile (kept in that form, so
// that a report file saves the picture it read), with its size.
#include "platform/Graphic.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zn {

class TMetafile : public TGraphic {
public:
    TMetafile() = default;

    // Size in screen pixels (96 per inch).
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    void SetWidth(int32_t width) { width_ = width; }
    void SetHeight(int32_t height) { height_ = height; }
    bool Empty() const override { return bytes_.empty(); }
    bool Enhanced() const { return enhanced_; }

    // The picture frame of an enhanced metafile in hundredths of a millimetre.
    TRect Frame() const { return frame_; }

    // EMF bytes (delimited by the header's total size; anything after it is
    // not part of the metafile) or a placeable WMF. Raises zn::Exception for
    // anything else or a damaged header.
    void LoadFromBytes(std::span<const uint8_t> data) override;
    // The same, and how many bytes the metafile took (for a stream that
    // holds more after it).
    size_t LoadFromPrefix(std::span<const uint8_t> data);
    std::vector<uint8_t> SaveToBytes() const override { return bytes_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }
    void Draw(TCanvas& canvas, const TRect& dest) const override;

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Takes finished EMF bytes from the recorder.
    void SetEnhancedBytes(std::vector<uint8_t> bytes, int32_t width, int32_t height);
    void Clear();

    // Writes the bytes to a file through SafeFileWriter: the old file stays
    // as it was when the save fails. Raises zn::Exception "Impossibile creare
    // il file <path>" or "Impossibile scrivere il file <path>".
    void SaveToFile(const std::string& path) const;

private:
    std::vector<uint8_t> bytes_;
    bool enhanced_ = true;
    int32_t width_ = 0;
    int32_t height_ = 0;
    TRect frame_;
};

} // namespace zn
