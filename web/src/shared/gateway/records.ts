// Records made from the gateway's snake_case answers. Each keeps exactly its listed wire fields,
// renamed to camelCase; anything else the gateway sends is dropped so views cannot come to rely
// on fields nobody promised. A listed field the answer lacks is left undefined.

type Wire = Record<string, unknown>;
type Id = string | number;

export function isWireObject(value: unknown): value is Wire {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

export function camelName(wireName: string): string {
  return wireName.replace(/_([a-z0-9])/g, (_, c: string) => c.toUpperCase());
}

function pick<T>(wire: unknown, fields: readonly string[]): T {
  const source = isWireObject(wire) ? wire : {};
  const record: Wire = {};
  for (const field of fields) record[camelName(field)] = source[field];
  return record as T;
}

function each<T>(list: unknown, make: (item: unknown) => T): T[] {
  return Array.isArray(list) ? list.map(make) : [];
}

export interface NegotiationNode {
  id?: Id;
  stage?: string;
  matchScore?: number;
  currentPrice?: number;
  targetPrice?: number;
  currency?: string;
  round?: number;
  maxRounds?: number;
  terminatedReason?: string | null;
  unlocked?: boolean;
  realName?: string | null;
  apiEndpoint?: string | null;
  flag?: string;
  lat?: number;
  lon?: number;
  city?: string;
  customerType?: string;
}
const NODE_FIELDS = [
  "id",
  "stage",
  "match_score",
  "current_price",
  "target_price",
  "currency",
  "round",
  "max_rounds",
  "terminated_reason",
  "unlocked",
  "real_name",
  "api_endpoint",
  "flag",
  "lat",
  "lon",
  "city",
  "customer_type",
] as const;

export interface CascadeState {
  totalScanned?: number;
  filteredByVector?: number;
  deepNegotiation?: number;
  locked?: number;
  terminated?: number;
}
const CASCADE_FIELDS = [
  "total_scanned",
  "filtered_by_vector",
  "deep_negotiation",
  "locked",
  "terminated",
] as const;

export interface ActiveConnection {
  nodeId?: Id;
  lat?: number;
  lon?: number;
  label?: string;
  status?: string;
}
const CONNECTION_FIELDS = ["node_id", "lat", "lon", "label", "status"] as const;

export interface NegotiationMessage {
  id?: Id;
  messageId?: string;
  senderRole?: string;
  content?: string;
  isFiltered?: boolean;
  filterReason?: string | null;
  aiModelUsed?: string | null;
  createdAt?: string;
}
const MESSAGE_FIELDS = [
  "id",
  "message_id",
  "sender_role",
  "content",
  "is_filtered",
  "filter_reason",
  "ai_model_used",
  "created_at",
] as const;

export interface HumanConfirmation {
  id?: Id;
  negotiationId?: Id;
  initiatorId?: Id;
  counterpartyId?: Id;
  status?: string;
  summary?: string | null;
  requestedAt?: string | null;
  confirmedAt?: string | null;
  expiresAt?: string | null;
}
const HUMAN_CONFIRMATION_FIELDS = [
  "id",
  "negotiation_id",
  "initiator_id",
  "counterparty_id",
  "status",
  "summary",
  "requested_at",
  "confirmed_at",
  "expires_at",
] as const;

export interface DealConfirmation {
  id?: Id;
  negotiationId?: Id;
  buyerId?: Id;
  sellerId?: Id;
  quantity?: number;
  unitPrice?: number;
  totalPrice?: number;
  currency?: string;
  feeRate?: number;
  buyerShare?: number;
  sellerShare?: number;
  feeTotal?: number;
  buyerFee?: number;
  sellerFee?: number;
  status?: string;
  buyerConfirmedAt?: string | null;
  sellerConfirmedAt?: string | null;
  confirmedAt?: string | null;
  createdAt?: string;
}
const DEAL_CONFIRMATION_FIELDS = [
  "id",
  "negotiation_id",
  "buyer_id",
  "seller_id",
  "quantity",
  "unit_price",
  "total_price",
  "currency",
  "fee_rate",
  "buyer_share",
  "seller_share",
  "fee_total",
  "buyer_fee",
  "seller_fee",
  "status",
  "buyer_confirmed_at",
  "seller_confirmed_at",
  "confirmed_at",
  "created_at",
] as const;

export interface NegotiationDetail {
  id?: Id;
  sessionId?: string;
  buyerId?: Id;
  sellerId?: Id;
  purchaseRequestId?: Id;
  status?: string;
  totalRounds?: number;
  currentRound?: number;
  startedAt?: string;
  lastMessageAt?: string | null;
  contactRevealedBy?: Id | null;
  humanConfirmation: HumanConfirmation | null;
  dealConfirmation: DealConfirmation | null;
  messages: NegotiationMessage[];
}
const DETAIL_FIELDS = [
  "id",
  "session_id",
  "buyer_id",
  "seller_id",
  "purchase_request_id",
  "status",
  "total_rounds",
  "current_round",
  "started_at",
  "last_message_at",
  "contact_revealed_by",
] as const;

export interface NegotiationBoard {
  nodes: NegotiationNode[];
  cascadeState: CascadeState;
  activeConnections: ActiveConnection[];
}

export const toNegotiationNode = (wire: unknown): NegotiationNode => pick(wire, NODE_FIELDS);
export const toCascadeState = (wire: unknown): CascadeState => pick(wire, CASCADE_FIELDS);
export const toActiveConnection = (wire: unknown): ActiveConnection => pick(wire, CONNECTION_FIELDS);
export const toNegotiationMessage = (wire: unknown): NegotiationMessage => pick(wire, MESSAGE_FIELDS);
export const toHumanConfirmation = (wire: unknown): HumanConfirmation =>
  pick(wire, HUMAN_CONFIRMATION_FIELDS);
export const toDealConfirmation = (wire: unknown): DealConfirmation => pick(wire, DEAL_CONFIRMATION_FIELDS);

/** Absent means the key is missing or null: either way there is nothing to show. */
function optional<T>(value: unknown, make: (wire: unknown) => T): T | null {
  return value === undefined || value === null ? null : make(value);
}

export function toNegotiationDetail(wire: unknown): NegotiationDetail {
  const source = isWireObject(wire) ? wire : {};
  return {
    ...pick<Omit<NegotiationDetail, "humanConfirmation" | "dealConfirmation" | "messages">>(
      source,
      DETAIL_FIELDS,
    ),
    humanConfirmation: optional(source.human_confirmation, toHumanConfirmation),
    dealConfirmation: optional(source.deal_confirmation, toDealConfirmation),
    messages: each(source.messages, toNegotiationMessage),
  };
}

export function toNegotiationBoard(wire: unknown): NegotiationBoard {
  const source = isWireObject(wire) ? wire : {};
  return {
    nodes: each(source.nodes, toNegotiationNode),
    cascadeState: toCascadeState(source.cascade_state),
    activeConnections: each(source.active_connections, toActiveConnection),
  };
}
