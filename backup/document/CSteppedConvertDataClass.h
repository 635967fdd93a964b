#pragma once

#include "CConvertDataBaseClass.h"

// The step machine of the converters: a 64 KB input and output buffer and the states read,
// convert and write. Each ConvertData call runs one step and answers kProgress between steps,
// or, for a converter built to run to an answer, steps until it finishes, fails, needs input or
// fills the output end. A converter gives its convert step and may change the others.
class CSteppedConvertDataClass : public CConvertDataBaseClass
{
public:
    virtual BOOL Initialize(InitParam* param);
    virtual BOOL Reset(void* context);
    virtual BOOL GetEncodeInfo(DWORD* info);
    virtual BOOL SetDecodeInfo(const DWORD* info);
    virtual int ConvertData();

protected:
    // Step states; 0 to 3 are also the answers of ConvertData, the others answer kProgress.
    enum State
    {
        kStateFinished = 0,
        kStateFailed = 1,
        kStateNeedInput = 2,
        kStateOutputFull = 3,
        kStateConvert = 4,
        kStateRead = 5,
        kStateWrite = 6
    };

    explicit CSteppedConvertDataClass(BOOL runsToAnswer = FALSE);

    // Whether Initialize takes the parameter at all (before anything changes).
    virtual BOOL AcceptsParam(const InitParam& param);
    // The converter's own set-up after the buffers exist; FALSE refuses the parameter.
    virtual BOOL Prepare(InitParam& param);

    // Reads until the input buffer is full or the input has ended; then OnFullPiece or, with
    // m_bMore cleared, OnFinalPiece decides the next state.
    virtual void StepRead();
    virtual void StepConvert() = 0;
    // Delivers the output buffer; then converts a piece already read, reads on or finishes.
    virtual void StepWrite();
    virtual void OnFullPiece();
    virtual void OnFinalPiece();

    void StartWrite();

    TemporaryMemoryClass<unsigned char*> m_inputBuffer;
    TemporaryMemoryClass<unsigned char*> m_outputBuffer;
    int m_nState;
    BOOL m_bMore;                 // the final piece has not been read yet
    LONGLONG m_nInputCount;       // bytes in the input buffer not converted yet
    LONGLONG m_nOutputPosition;
    LONGLONG m_nOutputLength;

private:
    BOOL m_bRunsToAnswer;
};
