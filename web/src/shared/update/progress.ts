// Download progress from the host's Started / Progress / Finished events, as a whole percent.
import type { UpdateProgressEvent } from "../platform/bridge";

export interface DownloadProgress {
  downloaded: number;
  /** The announced length, 0 when the update host announced none. */
  total: number;
  percent: number;
}

export const NO_PROGRESS: DownloadProgress = { downloaded: 0, total: 0, percent: 0 };

/** Downloaded over total, rounded, at most 100; 0 while the total is unknown. */
export function percentOf(downloaded: number, total: number): number {
  if (!(total > 0)) return 0;
  return Math.min(100, Math.round((downloaded / total) * 100));
}

export function applyProgress(progress: DownloadProgress, event: UpdateProgressEvent): DownloadProgress {
  switch (event.event) {
    case "Started":
      return { downloaded: 0, total: event.contentLength, percent: 0 };
    case "Progress": {
      const downloaded = progress.downloaded + event.chunkLength;
      return { ...progress, downloaded, percent: percentOf(downloaded, progress.total) };
    }
    case "Finished":
      return { ...progress, percent: 100 };
  }
}
