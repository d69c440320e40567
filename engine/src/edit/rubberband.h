// Rubber band: collects the points of one shape input.
#pragma once

#include <memory>
#include <vector>

#include "model/codes.h"
#include "model/punch_point.h"
#include "model/types.h"

class CRubberband {
public:
    // What an added point means for the shape being entered.
    class IState {
    public:
        explicit IState(CRubberband& owner) : owner_(owner) {}
        virtual ~IState() = default;
        virtual EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) = 0;

    protected:
        CRubberband& owner_;
    };

    class CNoneState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint&, std::vector<CPunchPoint>&) override { return err::SUCCESS; }
    };
    // Line, arc and stitch input: each point with the attribute Attr; a repeated point completes
    // the shape and is not stored.
    template <CPunchPoint::EPunchPointAttr Attr>
    class CPolylineState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) override;
    };
    using CLineState = CPolylineState<CPunchPoint::LINE>;
    using CArcState = CPolylineState<CPunchPoint::ARC>;
    // Stitch, feed and baste input collect their points as line input does.
    using CStitchState = CLineState;
    class CSplineState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) override;
    };
    class CRectState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) override;
    };
    class CCircleRadiusState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) override;
    };
    class CCircleDiameterState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) override;
    };
    class CCircle3pointState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) override;
    };
    class CSemiCircleState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) override;
    };
    class CEllipseState : public IState {
    public:
        using IState::IState;
        EErrorCode AddPoint(const CPoint& point, std::vector<CPunchPoint>& points) override;
    };

    explicit CRubberband(bool autoStart);

    void Reset();
    // Switches to the state of index (0..12); true when the points were reset.
    bool ChangeState(int index);
    bool IsPolylineState() const { return stateIndex_ >= 1 && stateIndex_ <= 3; }
    void Begin(const CPoint& anchor);
    void SetRotateDirection(int value) { rotateDirection_ = value; }
    int GetRotateDirection() const { return rotateDirection_; }
    EErrorCode AddPoint(const CPoint& point);
    // Normalises the attributes of the collected points; false below two points.
    bool FinishPoints();
    // False while a shape of fixed size (rectangle, circles, semicircle, ellipse) lacks points.
    bool IsShapeComplete() const;
    std::vector<CPunchPoint>& GetPoints() { return points_; }
    const std::vector<CPunchPoint>& GetPoints() const { return points_; }
    int GetStateIndex() const { return stateIndex_; }
    const IState& GetState() const { return *state_; }
    bool IsAnchorSet() const { return anchorSet_; }
    const CPoint& GetAnchor() const { return anchor_; }
    bool IsAutoStart() const { return autoStart_; }

    // Attribute normalisation of FinishPoints on any list of two or more points.
    static void NormalizeAttributes(std::vector<CPunchPoint>& points);

private:
    std::unique_ptr<IState> MakeState(int index);

    bool autoStart_ = false;
    int stateIndex_ = 0;
    std::vector<CPunchPoint> points_;
    std::unique_ptr<IState> state_;
    CPoint anchor_;
    bool anchorSet_ = false;
    int rotateDirection_ = 0;
};

extern template class CRubberband::CPolylineState<CPunchPoint::LINE>;
extern template class CRubberband::CPolylineState<CPunchPoint::ARC>;
