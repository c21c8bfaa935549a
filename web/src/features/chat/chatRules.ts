// The conversation viewer's rules as plain functions: messages as shown, the assist buttons and
// the texts they send, the human confirmation's badge, the contact card and the contract.
import type { HumanConfirmation, NegotiationMessage } from "../../shared/gateway";
import type { CustomerRecord } from "../../shared/customers";
import type { TranslationKey } from "../../shared/i18n";
import type { AssistButton, RevealedContact } from "./queries";

type T = (key: TranslationKey) => string;

export type Sender = "system" | "seller" | "buyer";

export interface ShownMessage {
  id: string;
  from: Sender;
  translatedText: string;
  originalText: string;
  timestamp: string;
  isTranslated: boolean;
  isAiGenerated: boolean;
}

const two = (n: number) => String(n).padStart(2, "0");

/** Local hour and minute of a gateway time; nothing for a time that is missing or unreadable. */
export function clockTime(createdAt: string | null | undefined): string {
  if (!createdAt) return "";
  const at = new Date(createdAt);
  if (Number.isNaN(at.getTime())) return "";
  return `${two(at.getHours())}:${two(at.getMinutes())}`;
}

export function toShownMessage(message: NegotiationMessage): ShownMessage {
  const role = message.senderRole;
  const content = message.content ?? "";
  return {
    id: message.id === undefined || message.id === null ? "" : String(message.id),
    from: role === "system" ? "system" : role === "seller" ? "seller" : "buyer",
    translatedText: content,
    originalText: content,
    timestamp: clockTime(message.createdAt),
    isTranslated: false,
    isAiGenerated: message.aiModelUsed !== undefined && message.aiModelUsed !== null,
  };
}

interface AssistTexts {
  label: TranslationKey;
  message: TranslationKey;
}

/** Each assist id with its label and the message it sends; older services use the short aliases. */
const ASSIST: Record<string, AssistTexts> = {
  urge: { label: "chat_btn_urge", message: "chat_msg_urge" },
  bargain: { label: "chat_btn_bargain", message: "chat_msg_bargain" },
  company_scale: { label: "chat_btn_company_scale", message: "chat_msg_company_scale" },
  capacity: { label: "chat_btn_capacity", message: "chat_msg_capacity" },
  lead_time: { label: "chat_btn_delivery", message: "chat_msg_delivery" },
  delivery: { label: "chat_btn_delivery", message: "chat_msg_delivery" },
  moq: { label: "chat_btn_moq", message: "chat_msg_moq" },
  sample: { label: "chat_btn_sample", message: "chat_msg_sample" },
  quality_standard: { label: "chat_btn_quality", message: "chat_msg_quality" },
  quality: { label: "chat_btn_quality", message: "chat_msg_quality" },
  payment_terms: { label: "chat_btn_payment", message: "chat_msg_payment" },
  payment: { label: "chat_btn_payment", message: "chat_msg_payment" },
  after_sales: { label: "chat_btn_after_sales", message: "chat_msg_after_sales" },
};

const assistOf = (id: string): AssistTexts | undefined =>
  Object.prototype.hasOwnProperty.call(ASSIST, id) ? ASSIST[id] : undefined;

/** The buttons shown when the service offers none. */
export const DEFAULT_ASSIST_BUTTONS: readonly AssistButton[] = [
  "urge",
  "bargain",
  "company_scale",
  "capacity",
  "lead_time",
  "moq",
  "sample",
  "quality_standard",
  "payment_terms",
  "after_sales",
].map((id) => ({ id, icon: "", label: "" }));

/** The service's own buttons replace the defaults, but only when it offers any. */
export function assistButtonsFrom(answer: readonly AssistButton[] | undefined): readonly AssistButton[] {
  return answer && answer.length > 0 ? answer : DEFAULT_ASSIST_BUTTONS;
}

export function assistLabel(button: AssistButton, t: T): string {
  if (button.label) return button.label;
  const known = assistOf(button.id);
  return known ? t(known.label) : button.id;
}

export function assistIcon(button: AssistButton, label: string): string {
  return button.icon || (Array.from(label)[0] ?? "");
}

/** What pressing the button sends: the known message in the user's language, else its label, else its id. */
export function assistText(button: AssistButton, t: T): string {
  const known = assistOf(button.id);
  if (known) return t(known.message);
  return button.label || button.id;
}

/** An id the service gave, read as a number; only a positive one names a user. */
const userNumber = (id: unknown): number => {
  if (id === null || id === undefined || id === "") return NaN;
  return Number(id);
};

export function isKnownUser(userId: unknown): boolean {
  return userNumber(userId) > 0;
}

export interface HumanConfirmationView {
  badge: TranslationKey;
  /** Whether the user may confirm or decline now. */
  canRespond: boolean;
}

const SETTLED: Record<string, TranslationKey> = {
  confirmed: "chat_human_confirm_confirmed",
  declined: "chat_human_confirm_declined",
  expired: "chat_human_confirm_expired",
};

/** The badge by status and by who asked; only the counterpart of a pending request answers it. */
export function humanConfirmationView(record: HumanConfirmation, userId: unknown): HumanConfirmationView {
  const status = record.status ?? "";
  if (Object.prototype.hasOwnProperty.call(SETTLED, status))
    return { badge: SETTLED[status], canRespond: false };
  if (!isKnownUser(userId)) return { badge: "chat_human_confirm_pending", canRespond: false };
  if (userNumber(userId) === userNumber(record.initiatorId))
    return { badge: "chat_human_confirm_pending_you", canRespond: false };
  return { badge: "chat_human_confirm_pending_me", canRespond: true };
}

export type ContactField = "phone" | "email" | "wechat" | "company";

export interface ContactRow {
  field: ContactField;
  label: TranslationKey;
  value: string;
}

const first = (...values: unknown[]): string => {
  for (const value of values) if (typeof value === "string" && value.trim() !== "") return value;
  return "";
};

/** The card's rows, each under whichever of its two names the service used, empty ones left out. */
export function contactRows(card: RevealedContact | null): ContactRow[] {
  if (!card) return [];
  const rows: ContactRow[] = [
    { field: "phone", label: "chat_contact_phone", value: first(card.phone, card.contact_phone) },
    { field: "email", label: "chat_contact_email", value: first(card.email, card.contact_email) },
    { field: "wechat", label: "chat_contact_wechat", value: first(card.wechat, card.wechat_id) },
    { field: "company", label: "chat_contact_company", value: first(card.company_name, card.company) },
  ];
  return rows.filter((row) => row.value !== "");
}

export function contactName(card: RevealedContact | null): string {
  return card ? first(card.contact_name, card.name) : "";
}

/** The header's name: the revealed person (or the unlocked name) once revealed, else the masked one. */
export function headerName(
  customer: CustomerRecord,
  revealed: boolean,
  card: RevealedContact | null,
): string {
  if (revealed) {
    const name = contactName(card) || customer.realName || "";
    if (name) return name;
  }
  return customer.anonymousName;
}

export type ContractKind = "full" | "deposit";

export function contractRequest(customer: CustomerRecord, kind: ContractKind, t: T) {
  return {
    negotiationId: customer.id,
    productTitle: customer.realName || customer.anonymousName || "Product",
    quantity: 1,
    unitPrice: 0,
    currency: "CNY",
    paymentTerms: t(kind === "full" ? "chat_payment_terms_full" : "chat_payment_terms_deposit"),
  };
}

/** The failure's own text when it has one, else the action's fallback. */
export function failureText(failure: unknown, fallback: string): string {
  const text = failure instanceof Error ? failure.message : typeof failure === "string" ? failure : "";
  return text.trim() !== "" ? text : fallback;
}
