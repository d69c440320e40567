import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib, DEFAULT_INIT } from './load_module.mjs';

useQorLib();

const FUNCTIONS = [
  'Init', 'Deinit', 'GetVersion', 'UpdateMachine', 'SetCheckInRange', 'SetDefaultOutlineConnection',
  'SetAutoFeedInsertToStart', 'SetForceAppendToEnd', 'SetSewingProperty', 'SetInputProperty',
  'OpenSewFile', 'AppendSewFile', 'SaveSewFile', 'OpenEmbFile', 'AppendEmbFile', 'SaveEmbFile', 'GetEmbModelName',
  'OpenDxfFile', 'OpenDxfFileAsync', 'ExtractDxfDataAsync', 'GetDxfLayerInfo', 'SaveDxfFile',
  'GetOutlines', 'GetNeedlePoints', 'GetRectFromPointer', 'GetEndCode', 'GetTotalNumStitch', 'GetStartPoint',
  'GetImage', 'GetComment', 'IsDirty', 'HasSewingData', 'CanUndo', 'CanRedo', 'GetEstimatedSewingTime',
  'GetPunchPointTangent',
  'SetStartPoint', 'SetStartPointToBeginning', 'SetEndCode', 'SetComment', 'SetImage', 'SetClean', 'UndoRedo',
  'DeleteAll',
  'GetSmallPitchPoints', 'GetNearbyPunchPoints', 'GetDeviatedPitchPoints', 'FindCodes',
  'InputData', 'AddEmptyOutlines',
  'DeleteOutlines', 'MoveOutlines', 'BatchMoveOutlines', 'RotateOutlines', 'CopyOutlines', 'CutOutlines',
  'PasteOutlines', 'MirrorMoveOutlines', 'MirrorCopyOutlines', 'OffsetMoveOutlines', 'OffsetCopyOutlines',
  'ScaleOutlines', 'SetLineType', 'SetBackTack', 'SwapOutlines', 'ChangeConnection', 'ConcatOutlines',
  'SortOutlines', 'ReorderOutlines', 'ConvertOutlinesToGuide', 'ConvertGuideToOutlines', 'RegenerateSewingPoints',
  'GetOptimizedSewingOrdersAsync', 'ApplyOptimizedSewingOrder',
  'DeleteNeedlePoints', 'MoveNeedlePoints', 'AddNeedlePoint', 'ChangeNeedlePointsAttr', 'ChangeNeedlePointAttr',
  'DivideNeedlePoint', 'SetBackTackOnNeedlePoint', 'SetCode', 'DeleteCode',
  'DeletePunchPoints', 'MovePunchPoints', 'AddPunchPoint', 'DividePunchPoint', 'ChangePunchPointsAttr',
  'ChangePunchPointSplineAttr',
  'PlotSpline', 'PlotSplineWithTangent', 'PlotOffsetPolyline', 'PlotOffsetCircle', 'PlotOffsetCircle3',
  'PlotOffsetEllipse',
];

test('every module function is published', () => {
  assert.equal(new Set(FUNCTIONS).size, 95);
  const missing = FUNCTIONS.filter((name) => typeof Q[name] !== 'function');
  assert.deepEqual(missing, []);
  for (const cls of ['CProgramEditor', 'CPoint', 'CRect', 'CSewingProperty', 'COutline', 'CNeedlePoint',
    'CNeedlePointCode', 'CPunchPoint', 'vector_int']) {
    assert.equal(typeof Q[cls], 'function', cls);
  }
});

test('enumerations carry the engine numbers', () => {
  const expect = {
    ENeedlePointAttr: { ATTR_NONE: 0, STITCH: 1, FEED: 2 },
    ECodeId: { CODE_NONE: 0, SEWING_SPEED: 1, TENSION: 2, PRESS_HEIGHT: 3, TENSION_LEGACY: 4, REVERSE: 5, BASTE: 6,
      SLOW_SPEED: 7, OPTION_OUT3: 8, TRIM: 9, TRIGGER: 10, SPLIT: 11, THICKNESS_DETECT: 12, MEASURE_REF_HEIGHT: 13,
      MUTE_NDL_BAR_BASE: 14, END: 15, __NUM_CODE: 16 },
    ESplit: { NEEDLE_UP: 0, NEEDLE_DOWN: 1 },
    EPunchPointAttr: { ATTR_NONE: 0, LINE: 1, SPLINE: 2, ARC: 3, CIRCLE: 4, CIRCLE3: 5, ELLIPSE: 6 },
    EType: { TYPE_OUTLINE: 0, TYPE_VIRTUAL: 1 },
    ESubType: { SUBTYPE_POLYLINE_OPEN: 0, SUBTYPE_POLYLINE_CLOSE: 1, SUBTYPE_CIRCLE: 2, SUBTYPE_CIRCLE3: 3,
      SUBTYPE_ELLIPSE: 4 },
    EStatus: { INPUT_LINE: 0, INPUT_NONE: 14, __DATA_END: 15, DELETE_OUTLINE: 16, SORT_OUTLINE: 30,
      EDIT_OUTLINE_NONE: 31, __EDIT_OUTLINE_END: 32, DELETE_PUNCHPOINT: 33, EDIT_PUNCHPOINT_NONE: 39,
      __EDIT_PUNCHPOINT_END: 40, DELETE_NEEDLEPOINT: 41, EDIT_CODE: 47, EDIT_END_CODE: 48, __EDIT_NEEDLEPOINT_END: 50,
      MEASURE: 51, CONFIRM_NONE: 52, __CONFIRM_END: 53 },
    EErrorCode: { SUCCESS: 0, COMPLETE: 1, DONE_NOTHING: 2, SUCCESS_MOVE_START_POINT: 7, CONFIRM_REMAKE_STITCH: 8,
      CONFIRM_DIVIDE_AT_NEEDLEPOINT: 10, FAIL: 11, FAIL_NO_EDITOR_INSTANCE: 12, FAIL_PITCH_OVER: 26,
      FAIL_NUM_STITCH_OVER: 27, FAIL_EMB_COORD_OUT_OF_RANGE: 29, FAIL_CANNOT_UNDO_REDO: 32,
      FAIL_NO_NEEDLEPOINT_IN_FIRST_OUTLINE: 33 },
  };
  for (const [enumName, values] of Object.entries(expect)) {
    for (const [name, number] of Object.entries(values)) {
      assert.equal(Q[enumName][name].value, number, `${enumName}.${name}`);
    }
  }
  assert.equal(Object.keys(Q.EStatus.values).length, 54);
  assert.equal(Object.keys(Q.EErrorCode.values).length, 34);
});

test('before Init every function answers its no-editor value', async () => {
  const E = Q.EErrorCode;
  assert.equal(Q.GetVersion(), '1.0.0');
  for (const fn of ['OpenSewFile', 'SaveSewFile', 'OpenEmbFile', 'SaveDxfFile']) {
    assert.equal(Q[fn]('tmp/target.bin'), E.FAIL_NO_EDITOR_INSTANCE.value, fn);
  }
  assert.equal(Q.AppendSewFile('tmp/target.bin', false), E.FAIL_NO_EDITOR_INSTANCE.value);
  assert.equal(Q.AppendEmbFile('tmp/target.bin', true), E.FAIL_NO_EDITOR_INSTANCE.value);
  assert.equal(Q.SaveEmbFile('tmp/target.bin', 'QVM152SX'), E.FAIL_NO_EDITOR_INSTANCE.value);
  assert.equal(Q.OpenDxfFile('tmp/target.bin', null), E.FAIL_NO_EDITOR_INSTANCE.value);
  assert.equal(Q.AddEmptyOutlines(), E.FAIL_NO_EDITOR_INSTANCE.value);
  assert.equal(Q.SetStartPointToBeginning(), E.FAIL_NO_EDITOR_INSTANCE.value);
  assert.equal(Q.ApplyOptimizedSewingOrder([]), E.FAIL_NO_EDITOR_INSTANCE.value);
  assert.equal(Q.GetEmbModelName('tmp/target.bin'), '');
  assert.equal(Q.DeleteOutlines([0]), E.DONE_NOTHING.value);
  assert.equal(Q.InputData('line', [{ x: 0, y: 0 }, { x: 10, y: 0 }]), E.DONE_NOTHING.value);
  assert.equal(Q.MovePunchPoints([{ outlineIndex: 0, pointIndex: 0 }], { x: 1, y: 1 }), E.DONE_NOTHING.value);
  assert.equal(Q.UndoRedo(true), E.FAIL.value);
  assert.equal(Q.SetCode(0, 0, Q.ECodeId.TRIM.value, 0, 0), E.FAIL.value);
  assert.equal(Q.DeleteCode(0, 0, Q.ECodeId.TRIM.value, 0), E.FAIL.value);
  assert.equal(Q.BatchMoveOutlines([0, 1], [{ x: 1, y: 2 }]), E.FAIL_INVALID_ARG.value);
  assert.deepEqual(Q.GetOutlines(), []);
  assert.deepEqual(Q.GetNeedlePoints(), []);
  assert.deepEqual(Q.GetDxfLayerInfo('tmp/target.bin'), []);
  assert.deepEqual(Q.FindCodes(Q.ECodeId.TRIM.value), []);
  assert.equal(Q.GetEndCode(), 0);
  assert.deepEqual(Q.GetStartPoint(), { x: 0, y: 0 });
  assert.equal(Q.GetImage(), null);
  assert.equal(Q.GetComment(), '');
  assert.equal(Q.IsDirty(), false);
  assert.equal(Q.GetEstimatedSewingTime(2000, 100, 1), -1.0);
  assert.equal(Q.GetPunchPointTangent({ outlineIndex: 0, pointIndex: 0 }), null);
  const orders = await Q.GetOptimizedSewingOrdersAsync(false);
  assert.deepEqual(orders, { error: 12, distance: [], angle: [], overall: [] });
  const extraction = await Q.ExtractDxfDataAsync('tmp/target.bin', null);
  assert.equal(extraction.error, 12);
  assert.deepEqual(extraction.layers, []);
  assert.deepEqual(await Q.OpenDxfFileAsync('tmp/target.bin', {}), { error: 12 });
});

test('after Init the read-outs answer for an empty program', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  assert.deepEqual(Q.GetOutlines(), []);
  assert.deepEqual(Q.GetNeedlePoints(), []);
  assert.equal(Q.GetEndCode(), 111);
  assert.equal(Q.GetTotalNumStitch(), 0);
  assert.deepEqual(Q.GetStartPoint(), { x: 0, y: 0 });
  assert.equal(Q.GetComment(), '');
  assert.equal(Q.IsDirty(), false);
  assert.equal(Q.HasSewingData(), false);
  assert.equal(Q.CanUndo(), false);
  assert.equal(Q.CanRedo(), false);
  assert.equal(Q.GetEstimatedSewingTime(2000, 100, 1), 0);
  assert.equal(Q.UndoRedo(true), Q.EErrorCode.FAIL_CANNOT_UNDO_REDO.value);
  assert.equal(Q.OpenEmbFile('tmp/missing.bin'), Q.EErrorCode.FAIL.value);
});

test('program settings round-trip and the image placement', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetComment('Jacket pocket');
  assert.equal(Q.GetComment(), 'Jacket pocket');
  Q.SetEndCode(113);
  assert.equal(Q.GetEndCode(), 113);
  assert.equal(Q.IsDirty(), true);
  assert.equal(Q.UndoRedo(true), Q.EErrorCode.SUCCESS.value);
  assert.equal(Q.GetEndCode(), 111);
  assert.equal(Q.GetComment(), 'Jacket pocket');
  Q.SetStartPoint({ x: 40, y: -20 });
  assert.deepEqual(Q.GetStartPoint(), { x: 40, y: -20 });

  Q.SetImage({ x: 0, y: 0, width: 0, height: 0, scaleX: 0, scaleY: 0, isLocked: true });
  assert.equal(Q.GetImage(), null);
  Q.SetImage({ x: -10, y: 20, width: 640, height: 480, scaleX: 0.5, scaleY: 0.25 });
  assert.deepEqual(Q.GetImage(), { x: -10, y: 20, width: 640, height: 480, scaleX: 0.5, scaleY: 0.25, isLocked: false });
});

test('bad page values fail with a type error and change nothing', () => {
  Q.Init(...DEFAULT_INIT);
  assert.equal(Q.AddEmptyOutlines(), 0);
  const canUndo = Q.CanUndo();
  const count = Q.GetOutlines().length;
  assert.throws(() => Q.MoveOutlines([0], { x: 5 }), TypeError);
  assert.throws(() => Q.DeleteOutlines(['zero']), TypeError);
  assert.throws(() => Q.SetCode(0, 0, 'TRIM', 0, 0), TypeError);
  assert.throws(() => Q.SetStartPoint(undefined), TypeError);
  assert.equal(Q.GetOutlines().length, count);
  assert.equal(Q.CanUndo(), canUndo);
  assert.equal(Q.InputData('polygon', [{ x: 0, y: 0 }]), Q.EErrorCode.DONE_NOTHING.value);
  assert.equal(Q.CanRedo(), false);
  assert.equal(Q.GetOutlines().length, count);
});

test('returned outlines are copies owned by the page', () => {
  Q.Init(...DEFAULT_INIT);
  Q.AddEmptyOutlines();
  const outlines = Q.GetOutlines();
  assert.equal(outlines.length, 2);
  const mask = Q.GetRectFromPointer(outlines[0].GetOutlineMask());
  assert.deepEqual(mask, { left: 1, top: -1, right: -1, bottom: 1 });
  assert.equal(outlines[0].GetSewingProperty().Get(9), 40);
  assert.equal(outlines[0].GetSewingProperty().Get(17), 0);
  assert.equal(outlines[0].GetNumStitch(), 0);
  assert.equal(outlines[0].GetOutlineType(), Q.EType.TYPE_OUTLINE.value);
  for (const o of outlines) o.delete();
  assert.equal(Q.GetOutlines().length, 2);
});

test('SetDefaultOutlineConnection is exact and case-sensitive', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetDefaultOutlineConnection('baste');
  Q.AddEmptyOutlines();
  assert.equal(Q.GetOutlines()[0].GetSewingProperty().Get(16), 3);
  Q.SetDefaultOutlineConnection('Stitch');
  Q.AddEmptyOutlines();
  assert.equal(Q.GetOutlines()[2].GetSewingProperty().Get(16), 0);
});
