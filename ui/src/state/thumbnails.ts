// Outline thumbnails: regenerated in batches for the outlines whose look changed.
import { useChannel, useShallowChannel } from './channel';
import type { OutlineRecord } from './records';

export type Thumbnail = string;
/** Draws the given outlines; answers a map from outline index to image. */
export type OutlineThumbnailGenerator = (outlines: OutlineRecord[]) => Promise<Map<number, Thumbnail>>;
export type LayerThumbnailGenerator = (
  layers: { index: number; outlines: OutlineRecord[]; color: string }[],
) => Promise<Map<number, Thumbnail>>;

export const THUMBNAIL_BATCH = 20;

const ZIGZAG_WIDTH_LEFT = 1;
const ZIGZAG_WIDTH_RIGHT = 2;

export function useThumbnailStates() {
  return {
    outlines: useShallowChannel<OutlineRecord[]>('Outlines', []),
    outlineThumbnails: useShallowChannel<Map<number, Thumbnail>>('OutlineThumbnails', () => new Map()),
    outlineThumbnailGenerator: useShallowChannel<OutlineThumbnailGenerator | null>('OutlineThumbnailGenerator', null),
    isLoadingOutlineThumbnails: useChannel<boolean>('IsLoadingOutlineThumbnails', false),
    dxfLayerThumbnails: useShallowChannel<Map<number, Thumbnail>>('DxfLayerThumbnails', () => new Map()),
    layerThumbnailGenerator: useShallowChannel<LayerThumbnailGenerator | null>('LayerThumbnailGenerator', null),
    isLoadingLayerThumbnails: useChannel<boolean>('IsLoadingLayerThumbnails', false),
    layerThumbnailRefreshRequest: useChannel<number>('LayerThumbnailRefreshRequest', 0),
  };
}

/** What an outline's thumbnail depends on; an unchanged signature keeps the image. */
export function outlineSignature(o: OutlineRecord): string {
  let left = 0;
  let right = 0;
  try {
    const property = o.GetSewingProperty();
    left = property.Get(ZIGZAG_WIDTH_LEFT);
    right = property.Get(ZIGZAG_WIDTH_RIGHT);
  } catch {
    // an outline whose engine copy is gone draws as it is
  }
  const stitched = o.needlePoints.filter((p) => !p.isFeed).length;
  return [
    o.numStitch,
    o.mask.left,
    o.mask.right,
    o.mask.top,
    o.mask.bottom,
    o.isGuide,
    o.punchPoints.length,
    stitched,
    left,
    right,
  ].join('|');
}

const yieldToEventLoop = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Keeps a map of outline thumbnails in step with the outlines: each call of `run` starts a new
 * run that supersedes the older ones at their next step.
 */
export class OutlineThumbnailRunner {
  private current = 0;
  private signatures = new Map<number, string>();
  private generator: OutlineThumbnailGenerator | null = null;

  constructor(
    private readonly setThumbnails: (map: Map<number, Thumbnail>) => void,
    private readonly getThumbnails: () => Map<number, Thumbnail>,
    private readonly setLoading: (loading: boolean) => void,
  ) {}

  async run(outlines: OutlineRecord[], generator: OutlineThumbnailGenerator | null): Promise<void> {
    const run = ++this.current;
    if (generator !== this.generator) {
      this.generator = generator;
      this.signatures.clear();
    }
    if (!generator || outlines.length === 0) {
      this.signatures.clear();
      this.setThumbnails(new Map());
      this.setLoading(false);
      return;
    }
    this.setLoading(true);
    const thumbnails = new Map(this.getThumbnails());
    const present = new Set(outlines.map((o) => o.index));
    for (const index of [...thumbnails.keys()]) {
      if (!present.has(index)) {
        thumbnails.delete(index);
        this.signatures.delete(index);
      }
    }
    const stale = outlines.filter(
      (o) => !thumbnails.has(o.index) || this.signatures.get(o.index) !== outlineSignature(o),
    );
    for (let i = 0; i < stale.length; i += THUMBNAIL_BATCH) {
      const batch = stale.slice(i, i + THUMBNAIL_BATCH);
      let images: Map<number, Thumbnail>;
      try {
        images = await generator(batch);
      } catch (e) {
        console.error('Failed to generate outline thumbnails:', e);
        images = new Map();
      }
      if (run !== this.current) return;
      for (const o of batch) {
        const image = images.get(o.index);
        if (image === undefined) {
          thumbnails.delete(o.index);
          this.signatures.delete(o.index);
        } else {
          thumbnails.set(o.index, image);
          this.signatures.set(o.index, outlineSignature(o));
        }
      }
      this.setThumbnails(new Map(thumbnails));
      await yieldToEventLoop();
      if (run !== this.current) return;
    }
    this.setThumbnails(thumbnails);
    this.setLoading(false);
  }
}
