// The gateway calls the home screen makes, gathered in one object so tests can hand in their own.
import { fetchMyDeals, matchImage, type ImageMatchAnswer, type MyDeals } from "../../shared/gateway";
import {
  fetchMyAlerts,
  fetchMyDigest,
  matchDrawing,
  type Alert,
  type Digest,
  type DrawingMatchAnswer,
} from "./queries";

export type { Alert, Digest };

export interface HomeServices {
  fetchMyDeals(): Promise<MyDeals>;
  fetchMyAlerts(): Promise<{ alerts?: Alert[] }>;
  fetchMyDigest(): Promise<Digest>;
  matchImage(request: {
    imageB64: string;
    mimeType: string;
    quantity: null;
    topK: number;
  }): Promise<ImageMatchAnswer>;
  matchDrawing(request: {
    imageB64: string;
    mimeType: string;
    quantity: null;
    topK: number;
  }): Promise<DrawingMatchAnswer>;
}

export const gatewayServices: HomeServices = {
  fetchMyDeals,
  fetchMyAlerts,
  fetchMyDigest,
  matchImage,
  matchDrawing,
};
