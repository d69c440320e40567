// Machines: the record, the built-in table of three series, the default machine, the template of
// custom machines, the model-name rule and the lookup.
import { mmToPulseRounded } from './units';

export interface SewingArea {
  leftEdge: number;
  bottomEdge: number;
  rightEdge: number;
  topEdge: number;
}

export interface Machine {
  model: string;
  version: number;
  numberOfPrograms: number;
  firstProgramNo: number;
  programNo0: number;
  style: number;
  maxStitches: number;
  maxFileSize: number;
  resolution: { x: number; y: number };
  pitch: { max: number; min: number; resolution: number };
  origin: { x: number; y: number };
  sewingArea: SewingArea;
  triggerCodeOptionMax: number;
  thicknessDetectionResolution: number | null;
  mediaType: number;
  fileNameFormat: string;
  supportsNewTensionCode: boolean;
  supportsThicknessDetection: boolean;
  supportsSlowCode: boolean;
  supportsOptionOut3Code: boolean;
  supportsMuteNdlBarBase: boolean;
  supportsSdd: boolean;
  id?: string;
}

export interface CustomMachine extends Machine {
  id: string;
}

/** The connecting-stitch limit given to the engine with every machine (0.05 mm units). */
export const CONNECT_STEP = 127;

const fileNameFormat = (directory: string) => `D:\\HARWICK\\QOR\\${directory}\\QORS0***.SEW`;

interface Row {
  model: string;
  x: number;
  y: number;
  maxStitches: number;
  maxFileSize: number;
  pitchMax: number;
  trigger: number;
  thickness: number | null;
  directory: string;
  flags: string; // T Th Sl O3 M Sd as 1 or 0
}

function machine(r: Row): Machine {
  const flag = (i: number) => r.flags[i] === '1';
  const older = r.model === 'QVM120T';
  return {
    model: r.model,
    version: 200,
    numberOfPrograms: older ? 900 : 999,
    firstProgramNo: older ? 100 : 1,
    programNo0: 1,
    style: 41,
    maxStitches: r.maxStitches,
    maxFileSize: r.maxFileSize,
    resolution: { x: 0.05, y: 0.05 },
    pitch: { max: r.pitchMax, min: 0.05, resolution: 0.05 },
    origin: { x: 0, y: 0 },
    sewingArea: { leftEdge: -r.x, bottomEdge: -r.y, rightEdge: r.x, topEdge: r.y },
    triggerCodeOptionMax: r.trigger,
    thicknessDetectionResolution: r.thickness,
    mediaType: 4,
    fileNameFormat: fileNameFormat(r.directory),
    supportsNewTensionCode: flag(0),
    supportsThicknessDetection: flag(1),
    supportsSlowCode: flag(2),
    supportsOptionOut3Code: flag(3),
    supportsMuteNdlBarBase: flag(4),
    supportsSdd: flag(5),
  };
}

const SMALL = { maxStitches: 20000, maxFileSize: 81920 };
const LARGE = { maxStitches: 100000, maxFileSize: 409600 };

const T_OLD = { ...SMALL, pitchMax: 12.7, trigger: 20, thickness: null, flags: '001100' };
const T_NEW = { ...LARGE, pitchMax: 20, trigger: 24, thickness: null, directory: 'QORDP00', flags: '101100' };
const S_PLAIN = { ...SMALL, pitchMax: 20, trigger: 24, thickness: null, directory: 'QORDS00', flags: '101100' };
const S_X = { ...SMALL, pitchMax: 20, trigger: 24, thickness: 0.04, directory: 'QORDS00', flags: '111101' };
const R = { ...LARGE, pitchMax: 20, trigger: 16, directory: 'QORDR00' };

export const MACHINE_TABLE: { tseries: Machine[]; sseries: Machine[]; rseries: Machine[] } = {
  tseries: [
    machine({ ...T_OLD, model: 'QVM120T', x: 1500, y: 1000, directory: 'QORDN00' }),
    machine({ ...T_OLD, model: 'QVM120TN', x: 1500, y: 1000, directory: 'QORDT00' }),
    machine({ ...T_OLD, model: 'QVM135T', x: 2200, y: 1000, directory: 'QORDT00' }),
    machine({ ...T_OLD, model: 'QVM135T907', x: 2200, y: 1000, directory: 'QORDT00' }),
    machine({ ...T_OLD, model: 'QVM150T', x: 2500, y: 1600, directory: 'QORDT00' }),
    machine({ ...T_OLD, model: 'QVM152T', x: 3000, y: 2000, directory: 'QORDT00' }),
    machine({ ...T_OLD, model: 'QVM15XT', x: 6500, y: 3800, directory: 'QORDT00' }),
    machine({ ...T_NEW, model: 'QVM170T', x: 5000, y: 4000 }),
    machine({ ...T_NEW, model: 'QVM175T', x: 7000, y: 4000 }),
    machine({ ...T_NEW, model: 'QVM180T', x: 7000, y: 7000 }),
    machine({ ...T_NEW, model: 'QVM185T', x: 12000, y: 7000 }),
  ],
  sseries: [
    machine({ ...S_PLAIN, model: 'QVM152SP', x: 3000, y: 2000 }),
    machine({ ...S_PLAIN, model: 'QVM152SPM', x: 5000, y: 3500 }),
    machine({ ...S_X, model: 'QVM150SX', x: 2500, y: 1600 }),
    machine({ ...S_X, model: 'QVM152SX', x: 3000, y: 2000 }),
    machine({ ...S_X, model: 'QVM15XS', x: 6500, y: 3800 }),
  ],
  rseries: [
    machine({ ...R, model: 'QVM150R', x: 2500, y: 1600, thickness: 0.04, flags: '110001' }),
    machine({ ...R, model: 'QVM152R', x: 3000, y: 2000, thickness: 0.04, flags: '110001' }),
    machine({ ...R, model: 'QVM162R', x: 7000, y: 4500, thickness: 0.04, flags: '110001' }),
    machine({ ...R, model: 'QVM175R', x: 8000, y: 4000, thickness: 0.06, flags: '110001' }),
    machine({ ...R, model: 'QVM180R', x: 8000, y: 8500, thickness: 0.06, flags: '110011' }),
  ],
};

/** Every built-in machine in the search order: T, then S, then R series. */
export const BUILT_IN_MACHINES: readonly Machine[] = [
  ...MACHINE_TABLE.tseries,
  ...MACHINE_TABLE.sseries,
  ...MACHINE_TABLE.rseries,
];

export const DEFAULT_MACHINE_MODEL = 'QVM152SX';

export const DEFAULT_MACHINE: Machine = MACHINE_TABLE.sseries.find((m) => m.model === DEFAULT_MACHINE_MODEL)!;

/** The record every custom machine starts from and returns to on update (never shown itself). */
export const CUSTOM_MACHINE_TEMPLATE: Machine = {
  model: 'Custom',
  version: 200,
  numberOfPrograms: 999,
  firstProgramNo: 1,
  programNo0: 1,
  style: 41,
  maxStitches: 20000,
  maxFileSize: 81920,
  resolution: { x: 0.05, y: 0.05 },
  pitch: { max: 20, min: 0.05, resolution: 0.05 },
  origin: { x: 0, y: 0 },
  sewingArea: { leftEdge: -3000, bottomEdge: -2000, rightEdge: 3000, topEdge: 2000 },
  triggerCodeOptionMax: 24,
  thicknessDetectionResolution: 0.01,
  mediaType: 4,
  fileNameFormat: fileNameFormat('QORDS00'),
  supportsNewTensionCode: true,
  supportsThicknessDetection: false,
  supportsSlowCode: true,
  supportsOptionOut3Code: true,
  supportsMuteNdlBarBase: false,
  supportsSdd: false,
};

const R_SERIES_MODELS = new Set(MACHINE_TABLE.rseries.map((m) => m.model));

export function isRSeries(machine: Pick<Machine, 'model'>): boolean {
  return R_SERIES_MODELS.has(machine.model);
}

const MODEL_NAME = /^[A-Za-z0-9 _-]+$/;

/** A model name that can be written into an EMB file: 1 to 10 bytes of letters, digits, space, "_" and "-". */
export function isValidModelName(name: string): boolean {
  return name.length > 0 && new TextEncoder().encode(name).length <= 10 && MODEL_NAME.test(name);
}

/** The built-in machine with the model name (exact), else the first custom one, else null. */
export function findMachine(model: string, customMachines: readonly Machine[] = []): Machine | null {
  return BUILT_IN_MACHINES.find((m) => m.model === model) ?? customMachines.find((m) => m.model === model) ?? null;
}

/** The width and height of the sewing area in millimetres, to three decimals. */
export function areaSizeMm(machine: Machine): { width: number; height: number } {
  const a = machine.sewingArea;
  const mm = (units: number) => Math.round(units * 0.05 * 1000) / 1000;
  return { width: mm(a.rightEdge - a.leftEdge), height: mm(a.topEdge - a.bottomEdge) };
}

/** The engine's machine limits: the arguments of UpdateMachine. */
export function machineLimits(m: Machine): [number, number, number, number, number, number, number, number] {
  const a = m.sewingArea;
  return [
    Math.trunc(a.leftEdge),
    Math.trunc(a.topEdge),
    Math.trunc(a.rightEdge),
    Math.trunc(a.bottomEdge),
    m.maxStitches,
    mmToPulseRounded(m.pitch.max),
    CONNECT_STEP,
    m.maxFileSize,
  ];
}
