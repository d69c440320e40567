// The property values of the drawing tools: one shared record, in millimetres where a value is a
// length, and its conversion to the engine's sewing property (ESewingProperty fields) and data-input
// property (SetInputProperty fields), both in 0.05 mm units.
import { reactive } from 'vue';
import {
  EAppendMethod,
  EBackTackMode,
  EConnectionType,
  ECursorMoveMethod,
  EInsertMode,
  EOffsetDirection,
  EOffsetSeamMode,
  ERotateDirection,
  ERunningPriority,
  ESeamMethod,
  ESewingDataType,
  ESewingProperty,
  ESplitAutoInsert,
  EZigzagStartEnd,
} from '@/engine';
import { mmToPulseRounded } from '@/services/units';
import { useChannel } from './channel';

export interface QorPropertyValues {
  'data-type': ESewingDataType;
  'zigzag-width-left': number;
  'zigzag-width-right': number;
  'zigzag-num-stitch': number;
  'zigzag-pitch': number;
  'zigzag-start-mode': EZigzagStartEnd;
  'zigzag-end-mode': EZigzagStartEnd;
  'zigzag-adjust-angle': number;
  'running-priority': ERunningPriority;
  'running-angle': number;
  'running-pitch': number;
  'backtack-entry-mode': EBackTackMode;
  'backtack-entry-num-stitch': number;
  'backtack-exit-mode': EBackTackMode;
  'backtack-exit-num-stitch': number;
  'rotate-direction': ERotateDirection;
  'max-pitch': number;
  'connection-type': EConnectionType;
  'split-auto-insert': ESplitAutoInsert;
  'append-method': EAppendMethod;
  'cursor-move-method': ECursorMoveMethod;
  'insert-mode': EInsertMode;
  'seam-gen-method': ESeamMethod;
  'offset-direction': EOffsetDirection;
  'offset-width': number;
  'offset-num': number;
  'offset-method': EOffsetSeamMode;
  'connect-method': EConnectionType;
}

export type PropertyKey = keyof QorPropertyValues;

export const QOR_PROPERTY_DEFAULTS: Readonly<QorPropertyValues> = Object.freeze({
  'data-type': ESewingDataType.RUNNING,
  'zigzag-width-left': 1,
  'zigzag-width-right': 1,
  'zigzag-num-stitch': 2,
  'zigzag-pitch': 2,
  'zigzag-start-mode': EZigzagStartEnd.ZIGZAG_LEFT,
  'zigzag-end-mode': EZigzagStartEnd.ZIGZAG_LEFT,
  'zigzag-adjust-angle': 0,
  'running-priority': ERunningPriority.PRI_POINT,
  'running-angle': 160,
  'running-pitch': 2,
  'backtack-entry-mode': EBackTackMode.BACKTACK_NONE,
  'backtack-entry-num-stitch': 3,
  'backtack-exit-mode': EBackTackMode.BACKTACK_NONE,
  'backtack-exit-num-stitch': 3,
  'rotate-direction': ERotateDirection.CLOCKWISE,
  'max-pitch': 12.7,
  'connection-type': EConnectionType.CONNECT_FEED,
  'split-auto-insert': ESplitAutoInsert.SPLIT_NONE,
  'append-method': EAppendMethod.APPEND_TO_END,
  'cursor-move-method': ECursorMoveMethod.MOVE_FREELY,
  'insert-mode': EInsertMode.INSERT_OUTLINE,
  'seam-gen-method': ESeamMethod.SINGLE_SEAM,
  'offset-direction': EOffsetDirection.INLEFT,
  'offset-width': 1,
  'offset-num': 1,
  'offset-method': EOffsetSeamMode.OFFSET_SAME_DIRECTION,
  'connect-method': EConnectionType.CONNECT_STITCH,
});

/** Where a property goes in the engine: the setter, its field index, and whether the value is a length in mm. */
export interface EngineField {
  propertyType: 'sewing' | 'input';
  index: number;
  mm: boolean;
}

const sewing = (index: ESewingProperty, mm = false): EngineField => ({ propertyType: 'sewing', index, mm });
const input = (index: number, mm = false): EngineField => ({ propertyType: 'input', index, mm });

/** The engine field of each property; "zigzag-adjust-angle" and "connect-method" have none. */
export const ENGINE_FIELDS: Readonly<Partial<Record<PropertyKey, EngineField>>> = Object.freeze({
  'data-type': sewing(ESewingProperty.SEWING_DATA_TYPE),
  'zigzag-width-left': sewing(ESewingProperty.ZIGZAG_WIDTH_LEFT, true),
  'zigzag-width-right': sewing(ESewingProperty.ZIGZAG_WIDTH_RIGHT, true),
  'zigzag-num-stitch': sewing(ESewingProperty.ZIGZAG_NUM_STITCH),
  'zigzag-pitch': sewing(ESewingProperty.ZIGZAG_PITCH, true),
  'zigzag-start-mode': sewing(ESewingProperty.ZIGZAG_START_MODE),
  'zigzag-end-mode': sewing(ESewingProperty.ZIGZAG_END_MODE),
  'running-priority': sewing(ESewingProperty.RUNNING_PRIORITY),
  'running-angle': sewing(ESewingProperty.RUNNING_ANGLE),
  'running-pitch': sewing(ESewingProperty.RUNNING_PITCH, true),
  'backtack-entry-mode': sewing(ESewingProperty.BACKTACK_ENTRY_MODE),
  'backtack-entry-num-stitch': sewing(ESewingProperty.BACKTACK_ENTRY_NUM_STITCH),
  'backtack-exit-mode': sewing(ESewingProperty.BACKTACK_EXIT_MODE),
  'backtack-exit-num-stitch': sewing(ESewingProperty.BACKTACK_EXIT_NUM_STITCH),
  'rotate-direction': sewing(ESewingProperty.ROTATE_DIRECTION),
  'max-pitch': sewing(ESewingProperty.MAX_PITCH, true),
  'connection-type': sewing(ESewingProperty.CONNECTION_TYPE),
  // The data-input property's fields, numbered as SetInputProperty takes them.
  'split-auto-insert': input(0),
  'append-method': input(1),
  'cursor-move-method': input(2),
  'insert-mode': input(3),
  'seam-gen-method': input(4),
  'offset-direction': input(5),
  'offset-width': input(6, true),
  'offset-num': input(7),
  'offset-method': input(8),
});

/** The number of data-input property fields. */
export const INPUT_PROPERTY_COUNT = 9;

/** The engine's integer for a property value: lengths by round(mm / 0.05), other values truncated. */
export function toEngineValue(key: PropertyKey, value: number): number {
  const field = ENGINE_FIELDS[key];
  return field?.mm ? mmToPulseRounded(value) : Math.trunc(value);
}

function fieldsOf(values: Readonly<QorPropertyValues>, propertyType: EngineField['propertyType'], count: number) {
  const out = new Array<number>(count).fill(0);
  for (const [key, field] of Object.entries(ENGINE_FIELDS) as [PropertyKey, EngineField][]) {
    if (field.propertyType === propertyType) out[field.index] = toEngineValue(key, values[key]);
  }
  return out;
}

/** The engine's sewing property of the values: one integer per ESewingProperty index. */
export function toSewingProperty(values: Readonly<QorPropertyValues>): number[] {
  return fieldsOf(values, 'sewing', ESewingProperty.__EOF);
}

/** The engine's data-input property of the values: one integer per SetInputProperty index. */
export function toInputProperty(values: Readonly<QorPropertyValues>): number[] {
  return fieldsOf(values, 'input', INPUT_PROPERTY_COUNT);
}

/** The descriptor of an editable drawing-tool property. */
export interface PropertyDescriptor {
  uid: PropertyKey;
  type: 'number';
  propertyType: EngineField['propertyType'];
  index: number;
  /** Range and step of the shown value (mm). */
  min: number;
  max: number;
  step: number;
  /** The shown value to the value sent to the engine. */
  conversion: (value: number) => number;
}

let sharedValues: QorPropertyValues | null = null;

/**
 * The page's one property record, made from the defaults on first use; the channel, the property
 * model and the editor controller all hold this (reactive) object, so a change through any of them
 * is seen, and watched, by all.
 */
export function sharedPropertyValues(): QorPropertyValues {
  sharedValues ??= reactive({ ...QOR_PROPERTY_DEFAULTS }) as QorPropertyValues;
  return sharedValues;
}

/** The property model of the drawing tools. */
export class InputPropertyModel {
  constructor(private readonly values: QorPropertyValues = sharedPropertyValues()) {}

  /** The record the tools start from (the shared one). */
  getInitialValues(): QorPropertyValues {
    return this.values;
  }

  /** The maximum pitch of the stitch tool: 0.3 to 20 mm in steps of 0.1, sent as 0.05 mm units. */
  getMaxPitchProperty(): PropertyDescriptor {
    return {
      uid: 'max-pitch',
      type: 'number',
      propertyType: 'sewing',
      index: ESewingProperty.MAX_PITCH,
      min: 0.3,
      max: 20,
      step: 0.1,
      conversion: mmToPulseRounded,
    };
  }
}

/** The channel of the drawing tools' property values. */
export function useQorPropertyValues() {
  return useChannel<QorPropertyValues>('QorPropertyValues', sharedPropertyValues);
}

/** Forgets the shared record (tests). */
export function resetSharedPropertyValues(): void {
  sharedValues = null;
}
