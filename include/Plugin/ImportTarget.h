// The host's side of an import: where imported data goes, and the converters that turn field
// texts into numbers. Texts passed in are zero-terminated and valid during the call only.
#pragma once

#include "Plugin/RefCounted.h"

namespace Plugin {

struct IAngleConverter : IRefCounted {
    // True when `value` holds the number read from `text`; the caller presets 0.0.
    virtual bool Convert(const wchar_t* text, double& value) = 0;

protected:
    ~IAngleConverter() = default;
};

struct IDistanceConverter : IRefCounted {
    // True when `value` holds the number read from `text`; the caller presets 0.0.
    virtual bool Convert(const wchar_t* text, double& value) = 0;

protected:
    ~IDistanceConverter() = default;
};

struct IConverterFactory : IRefCounted {
    // Each returns one reference that the caller owns, or null.
    virtual IAngleConverter* GetAngleConverter(int unit) = 0;
    virtual IDistanceConverter* GetDistanceConverter(int unit) = 0;

protected:
    ~IConverterFactory() = default;
};

// Not counted.
struct IImportTargetExtension {
    virtual void SetNote(const wchar_t* note) = 0;

protected:
    ~IImportTargetExtension() = default;
};

// Not counted; lives for the Import call that passed it. A host may add operations after
// SetHorizontalDistance.
struct IImportTarget {
    // One reference for the caller, or null.
    virtual IConverterFactory* GetConverterFactory() = 0;
    virtual void BeginFile(const wchar_t* path) = 0;
    // 0-based index of the line about to be parsed, or -1 for messages about the whole file.
    virtual void SetCurrentLine(int line) = 0;
    virtual void ReportError(const wchar_t* message) = 0;
    // Percent done, 0 to 100.
    virtual void SetProgress(float percent) = 0;
    // The plug-in asks for kind 1; the result is not counted and may be null.
    virtual IImportTargetExtension* GetExtension(int kind) = 0;
    virtual void SelectPoint(const wchar_t* name) = 0;
    virtual void SetX(double value) = 0;
    virtual void SetY(double value) = 0;
    virtual void SetZ(double value) = 0;
    virtual void AddAzimuth(const wchar_t* point, const wchar_t* azimuthPoint) = 0;
    virtual void SetAzimuth(double value) = 0;
    virtual void SetPointCode(const wchar_t* code) = 0;
    virtual void BeginStation(const wchar_t* name) = 0;
    // Year, month and day characters, in that order.
    virtual void SetDate(const wchar_t* date) = 0;
    virtual void SetInstrumentHeight(double value) = 0;
    virtual void BeginObservation(const wchar_t* name) = 0;
    virtual void SetVerticalAngle(double value) = 0;
    virtual void SetHorizontalAngle(double value) = 0;
    virtual void SetTargetHeight(double value) = 0;
    virtual void SetSlopeDistance(double value) = 0;
    virtual void SetHeightDifference(double value) = 0;
    virtual void SetHorizontalDistance(double value) = 0;

protected:
    ~IImportTarget() = default;
};

} // namespace Plugin
