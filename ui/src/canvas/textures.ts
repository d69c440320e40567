// Textures the layers share: a disc, dash patterns, and icons rasterised once at four times their
// drawn size and packed into atlases. Icons are turned white so that a tint gives them any colour.
import { CanvasSource, Color, Texture, type ColorSource } from 'pixi.js';

/** Textures of icons are rasterised at this many times their drawn size. */
export const SPRITE_RESOLUTION = 4;

/** A theme colour ("#rrggbb", a CSS name, or "0xRRGGBBAA") as a number and an alpha. */
export function parseColor(css: string | number): { color: number; alpha: number } {
  if (typeof css === 'number') return { color: css, alpha: 1 };
  const hex = /^0x([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(css.trim());
  if (hex) return { color: parseInt(hex[1], 16), alpha: hex[2] ? parseInt(hex[2], 16) / 255 : 1 };
  try {
    const c = new Color(css as ColorSource);
    return { color: c.toNumber(), alpha: c.alpha };
  } catch {
    return { color: 0, alpha: 1 };
  }
}

export function colorNumber(css: string | number): number {
  return parseColor(css).color;
}

function makeCanvas(w: number, h: number): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = Math.max(1, Math.ceil(w));
  canvas.height = Math.max(1, Math.ceil(h));
  return canvas;
}

function canvasTexture(canvas: HTMLCanvasElement, mipmaps = true): Texture {
  const source = new CanvasSource({ resource: canvas, autoGenerateMipmaps: mipmaps, antialias: true });
  source.style.scaleMode = 'linear';
  if (mipmaps) source.style.mipmapFilter = 'linear';
  return new Texture({ source });
}

let disc: Texture | null = null;

/** A white disc filling its square texture, with a soft one-texel edge. */
export function discTexture(): Texture {
  if (disc && !disc.destroyed) return disc;
  const size = 128;
  const canvas = makeCanvas(size, size);
  const ctx = canvas.getContext('2d')!;
  ctx.fillStyle = '#fff';
  ctx.beginPath();
  ctx.arc(size / 2, size / 2, size / 2 - 1, 0, Math.PI * 2);
  ctx.fill();
  disc = canvasTexture(canvas);
  return disc;
}

const dashes = new Map<string, Texture>();

/**
 * A repeating dash pattern for lines whose texture coordinate u counts periods of dash + gap:
 * on for the first dash / (dash + gap) of each period, off for the rest.
 */
export function dashTexture(dash: number, gap: number): Texture {
  const on = dash + gap > 0 ? dash / (dash + gap) : 1;
  const key = on.toFixed(4);
  const cached = dashes.get(key);
  if (cached && !cached.destroyed) return cached;
  const width = 64;
  const canvas = makeCanvas(width, 2);
  const ctx = canvas.getContext('2d')!;
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, Math.round(width * on), 2);
  const source = new CanvasSource({ resource: canvas, autoGenerateMipmaps: false });
  source.style.addressMode = 'repeat';
  source.style.scaleMode = 'nearest';
  const texture = new Texture({ source });
  dashes.set(key, texture);
  return texture;
}

/** The u at which a dash texture is on (for solid pieces drawn with it). */
export function dashSolidU(dash: number, gap: number): number {
  return dash + gap > 0 ? (dash / (dash + gap)) * 0.5 : 0.5;
}

const images = new Map<string, Promise<HTMLImageElement | null>>();

/** Loads an image once per address; null when it cannot be loaded. */
export function loadImage(url: string): Promise<HTMLImageElement | null> {
  let p = images.get(url);
  if (!p) {
    p = new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => resolve(null);
      img.src = url;
    });
    images.set(url, p);
  }
  return p;
}

export interface AtlasEntry {
  u0: number;
  v0: number;
  u1: number;
  v1: number;
}

/** Named images packed side by side into one texture; v0 is the image's top. */
export class Atlas {
  readonly texture: Texture;
  private readonly entries = new Map<string, AtlasEntry>();

  constructor(parts: { name: string; canvas: HTMLCanvasElement }[]) {
    const pad = 2;
    const width = parts.reduce((w, p) => w + p.canvas.width + pad * 2, 0);
    const height = parts.reduce((h, p) => Math.max(h, p.canvas.height + pad * 2), 1);
    const canvas = makeCanvas(Math.max(width, 1), height);
    const ctx = canvas.getContext('2d')!;
    let x = 0;
    for (const part of parts) {
      ctx.drawImage(part.canvas, x + pad, pad);
      this.entries.set(part.name, {
        u0: (x + pad + 0.5) / canvas.width,
        v0: (pad + 0.5) / canvas.height,
        u1: (x + pad + part.canvas.width - 0.5) / canvas.width,
        v1: (pad + part.canvas.height - 0.5) / canvas.height,
      });
      x += part.canvas.width + pad * 2;
    }
    this.texture = canvasTexture(canvas);
  }

  get(name: string): AtlasEntry | undefined {
    return this.entries.get(name);
  }

  destroy(): void {
    this.texture.destroy(true);
  }
}

/** The image drawn at the given pixel size, made white where it is not transparent. */
export function whiteIcon(img: HTMLImageElement, size: number): HTMLCanvasElement {
  const canvas = makeCanvas(size, size);
  const ctx = canvas.getContext('2d')!;
  ctx.drawImage(img, 0, 0, size, size);
  ctx.globalCompositeOperation = 'source-in';
  ctx.fillStyle = '#fff';
  ctx.fillRect(0, 0, size, size);
  return canvas;
}

/** The image drawn at the given pixel size, in its own colours. */
export function iconCanvas(img: HTMLImageElement, size: number): HTMLCanvasElement {
  const canvas = makeCanvas(size, size);
  canvas.getContext('2d')!.drawImage(img, 0, 0, size, size);
  return canvas;
}

/** A canvas of the given size drawn by the callback. */
export function drawnCanvas(w: number, h: number, draw: (ctx: CanvasRenderingContext2D) => void): HTMLCanvasElement {
  const canvas = makeCanvas(w, h);
  draw(canvas.getContext('2d')!);
  return canvas;
}

export { canvasTexture };
