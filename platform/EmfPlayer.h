#pragma once
// Plays an enhanced metafile (or the placeable WMF of a picture) onto a
// QPainter, the picture frame stretched onto a target rectangle, at any
// scale: preview zoom, printer resolution, an image. Every glyph of a text
// record is placed at the advances the record carries. A hook sees every
// record first and decides whether (and with which colours) it is played.
// For the preview and platform code (includes Qt).
#include "platform/EmfRecords.h"

#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <span>

namespace zn {

class TMetafile;
class EmfPlayerEngine;

// One record on its way to the painter.
class EmfPlayRecord {
public:
    const emf::Record& record() const { return *record_; }
    uint32_t type() const { return record_->type; }
    int index() const { return static_cast<int>(record_->number); }  // 0 for the header
    // The state the records before this one built; a change made here (a
    // colour, a mode) holds for this record and the ones after it.
    emf::DcState& state();
    const emf::Header& header() const;
    // Logical units of the metafile to the painter's coordinates.
    QTransform logicalToPainter() const;
    // Draws the record and takes its state changes (once).
    void play();
    bool played() const { return played_; }

private:
    friend class EmfPlayerEngine;
    friend class EmfPlayer;
    EmfPlayRecord(EmfPlayerEngine& engine, const emf::Record& record) : engine_(&engine), record_(&record) {}
    EmfPlayerEngine* engine_;
    const emf::Record* record_;
    bool played_ = false;
};

class EmfPlayer {
public:
    // Returns false to stop the playback.
    using Hook = std::function<bool(EmfPlayRecord& record)>;

    // Plays every record (or what the hook plays). False when the playback
    // ended at a damaged record; raises zn::Exception for a damaged header.
    static bool play(QPainter& painter, std::span<const uint8_t> emf, const QRectF& target, const Hook& hook = {});
    // An enhanced or placeable Windows metafile (the hook applies to EMF only).
    static bool play(QPainter& painter, const TMetafile& metafile, const QRectF& target, const Hook& hook = {});
};

} // namespace zn
