import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { nextTick, watch } from 'vue';
import {
  EBackTackMode,
  EConnectionType,
  ERotateDirection,
  ERunningPriority,
  ESewingDataType,
  ESewingProperty,
  EZigzagStartEnd,
  type QorLibModule,
} from '@/engine';
import { DEFAULT_MACHINE, machineLimits } from '@/services/machines';
import { loadNodeEngine, nodeEngineBuilt } from '@/testing/nodeEngine';
import { resetChannels } from './channel';
import {
  InputPropertyModel,
  QOR_PROPERTY_DEFAULTS,
  resetSharedPropertyValues,
  sharedPropertyValues,
  toEngineValue,
  toInputProperty,
  toSewingProperty,
  useQorPropertyValues,
  type QorPropertyValues,
} from './propertyValues';

afterEach(() => {
  resetChannels();
  resetSharedPropertyValues();
});

describe('property defaults and their engine form', () => {
  it('the defaults are the engine’s own defaults of a new sewing property', () => {
    // Field by field as the engine numbers them: data type, widths 1 mm, 2 stitches, pitch 2 mm,
    // start/end left, point priority, 160 degrees, running pitch 2 mm, no back tacks of 3 stitches,
    // clockwise, maximum pitch 12.7 mm, feed connection.
    expect(toSewingProperty(QOR_PROPERTY_DEFAULTS)).toEqual([
      0, 20, 20, 2, 40, 0, 0, 0, 160, 40, 0, 3, 0, 3, 0, 254, 0,
    ]);
  });

  it('the data-input defaults: no split, append to end, move freely, insert outlines, single seam, 1 mm offset', () => {
    expect(toInputProperty(QOR_PROPERTY_DEFAULTS)).toEqual([0, 0, 0, 1, 0, 0, 20, 1, 0]);
  });

  it.each([
    ['max-pitch', 12.7, 254],
    ['max-pitch', 0.3, 6],
    ['max-pitch', 20, 400],
    ['running-pitch', 2.13, 43],
    ['running-pitch', 0.025, 1],
    ['zigzag-width-left', 0.024, 0],
    ['offset-width', 1.5, 30],
    ['running-angle', 160, 160],
    ['zigzag-num-stitch', 4, 4],
  ] as const)('%s %f is %i in the engine', (key, value, engine) => {
    expect(toEngineValue(key, value)).toBe(engine);
  });

  it('keys without an engine field are carried but sent nowhere', () => {
    const values = {
      ...QOR_PROPERTY_DEFAULTS,
      'zigzag-adjust-angle': 45,
      'connect-method': EConnectionType.CONNECT_BASTE,
    };
    expect(toSewingProperty(values)).toEqual(toSewingProperty(QOR_PROPERTY_DEFAULTS));
    expect(toInputProperty(values)).toEqual(toInputProperty(QOR_PROPERTY_DEFAULTS));
  });
});

describe('the maximum-pitch descriptor', () => {
  it('is a sewing property of 0.3 to 20 mm in steps of 0.1, sent in 0.05 mm units', () => {
    const d = new InputPropertyModel().getMaxPitchProperty();
    expect({ ...d, conversion: undefined }).toEqual({
      uid: 'max-pitch',
      type: 'number',
      propertyType: 'sewing',
      index: ESewingProperty.MAX_PITCH,
      min: 0.3,
      max: 20,
      step: 0.1,
      conversion: undefined,
    });
    expect([d.min, 12.7, d.max].map(d.conversion)).toEqual([6, 254, 400]);
  });
});

describe('one shared property record', () => {
  it('the channel, the model and any other holder see and watch the same record', async () => {
    const channel = useQorPropertyValues();
    const model = new InputPropertyModel();
    const controllerCopy = sharedPropertyValues();
    expect(channel.value['max-pitch']).toBe(12.7);

    const seen: number[] = [];
    watch(
      () => channel.value['max-pitch'],
      (v) => seen.push(v),
    );
    model.getInitialValues()['max-pitch'] = 5;
    await nextTick();
    expect(seen).toEqual([5]);
    expect(controllerCopy['max-pitch']).toBe(5);

    channel.value['max-pitch'] = 7.5;
    expect(model.getInitialValues()['max-pitch']).toBe(7.5);
    expect(model.getMaxPitchProperty().conversion(controllerCopy['max-pitch'])).toBe(150);
  });

  it('changing the record leaves the defaults as they are', () => {
    sharedPropertyValues()['running-pitch'] = 3;
    expect(QOR_PROPERTY_DEFAULTS['running-pitch']).toBe(2);
    resetSharedPropertyValues();
    expect(sharedPropertyValues()['running-pitch']).toBe(2);
  });
});

describe.skipIf(!nodeEngineBuilt)('the sewing property in the engine', () => {
  let Q: QorLibModule;

  beforeAll(async () => {
    Q = await loadNodeEngine();
  });

  function newOutlineProperty(values: QorPropertyValues): number[] {
    const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(DEFAULT_MACHINE);
    Q.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
    Q.SetForceAppendToEnd(true);
    // The sewing property is taken only in an input status: the first input enters one.
    expect(
      Q.InputData('line', [
        { x: 0, y: 0 },
        { x: 200, y: 0 },
      ]),
    ).toBe(0);
    toSewingProperty(values).forEach((value, index) => Q.SetSewingProperty(index, value));
    expect(
      Q.InputData('line', [
        { x: 0, y: 200 },
        { x: 600, y: 200 },
      ]),
    ).toBe(0);
    const outlines = Q.GetOutlines();
    try {
      const property = outlines[outlines.length - 1].GetSewingProperty();
      return Array.from({ length: ESewingProperty.__EOF }, (_, i) => property.Get(i));
    } finally {
      outlines.forEach((o) => o.delete());
    }
  }

  it('every field sent reaches the next outline as the conversion gives it', () => {
    const values: QorPropertyValues = {
      ...QOR_PROPERTY_DEFAULTS,
      'data-type': ESewingDataType.ZIGZAG_V,
      'zigzag-width-left': 1.5,
      'zigzag-width-right': 1.26,
      'zigzag-num-stitch': 3,
      'zigzag-pitch': 2.5,
      'zigzag-start-mode': EZigzagStartEnd.ZIGZAG_RIGHT,
      'zigzag-end-mode': EZigzagStartEnd.ZIGZAG_RIGHT,
      'running-priority': ERunningPriority.PRI_PITCH,
      'running-angle': 120,
      'running-pitch': 1.5,
      'backtack-entry-mode': EBackTackMode.V_BACK,
      'backtack-entry-num-stitch': 4,
      'backtack-exit-mode': EBackTackMode.N_BACK,
      'backtack-exit-num-stitch': 5,
      'rotate-direction': ERotateDirection.COUNTERCLOCKWISE,
      'max-pitch': 12.7,
      'connection-type': EConnectionType.CONNECT_STITCH,
    };
    const expected = toSewingProperty(values);
    expect(expected).toEqual([1, 30, 25, 3, 50, 1, 1, 1, 120, 30, 1, 4, 2, 5, 1, 254, 1]);
    expect(newOutlineProperty(values)).toEqual(expected);
  });

  it('the defaults sent give an outline with the defaults (back tacks that are off count no stitches)', () => {
    const expected = toSewingProperty(QOR_PROPERTY_DEFAULTS);
    expected[ESewingProperty.BACKTACK_ENTRY_NUM_STITCH] = 0;
    expected[ESewingProperty.BACKTACK_EXIT_NUM_STITCH] = 0;
    expect(newOutlineProperty(QOR_PROPERTY_DEFAULTS)).toEqual(expected);
  });
});
