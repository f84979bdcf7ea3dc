#pragma once
// "Transpose": up or down, chromatic or diatonic, an interval as quality and
// degree, extra octaves and whether key signatures move too. The interval
// becomes a pair of spelled note names; "Transpose" is enabled only for
// intervals that have one. Nothing is remembered between runs.
#include "score/values/score_pitch.h"
#include "ui-win32/dialogs/dialog.h"

#include <cstdint>

inline constexpr std::int32_t kTransposeTemplate = 149;
inline constexpr std::int32_t kTransposeInterval = 4042;
inline constexpr std::int32_t kTransposeUpButton = 4111;
inline constexpr std::int32_t kTransposeDownButton = 4115;
inline constexpr std::int32_t kTransposeQuality = 4248;
inline constexpr std::int32_t kTransposeChromatic = 4250;
inline constexpr std::int32_t kTransposeDiatonic = 4251;
inline constexpr std::int32_t kTransposeOctaves = 4252;
inline constexpr std::int32_t kTransposeKeySignatures = 4253;

class QelTransposeDlg : public QelDialogImpl<QelTransposeDlg> {
public:
    explicit QelTransposeDlg(bool keySignaturesAllowed = true);

    // kTransposeUp or kTransposeDown.
    std::int32_t m_direction = kTransposeUp;
    // The octave choice, plus 1 for the degree "Octave".
    std::int32_t m_octaves = 0;
    bool m_diatonic = false;
    bool m_transposeKeySignatures = false;
    bool m_valid = true;
    // Spelled note names 1..21.
    std::int32_t m_fromNote = 2;
    std::int32_t m_toNote = 2;
    // The selection covers every staff of its system.
    bool m_keySignaturesAllowed = true;

    // The choices into the results; the Transpose button follows m_valid.
    void compute();
    void useChromatic();
    void useDiatonic();

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;

private:
    void computeResults();
};
