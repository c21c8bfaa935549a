// The store editor's server state and screens: the entry load (no store yet → the choose screen),
// creating a store by guided start or by a website's address, saving, publishing and adding
// products. Answers after the view has gone are dropped (the mutations' per-call callbacks).
import { useMutation } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import type { Translate } from "../../shared/i18n";
import {
  createProduct,
  createStore,
  fetchMyStore,
  fetchProducts,
  publishStore,
  updateStore,
  type ProductSummary,
  type Store,
} from "./queries";
import {
  DEFAULT_STORE_NAME,
  descriptionOf,
  emptyStoreForm,
  errorText,
  IMPORTED_STORE_NAME,
  initialProductForm,
  meansNoStore,
  toProductForm,
  readDescription,
  type EditorProductForm,
  type StoreForm,
} from "./storeRules";

export type StoreMode = "choose" | "import" | "ai" | "manual";

export const SUCCESS_SHOWN_MS = 3000;

type Entry =
  | { kind: "store"; store: Store; products: ProductSummary[] }
  | { kind: "no-store"; store: Store | null }
  | { kind: "products-failed"; store: Store; error: unknown };

async function loadEntry(): Promise<Entry> {
  let store: Store;
  try {
    store = await fetchMyStore();
  } catch (error) {
    if (meansNoStore(error)) return { kind: "no-store", store: null };
    throw error;
  }
  try {
    const answer = await fetchProducts();
    return { kind: "store", store, products: answer?.products ?? [] };
  } catch (error) {
    if (meansNoStore(error)) return { kind: "no-store", store };
    return { kind: "products-failed", store, error };
  }
}

interface PublishOutcome {
  saved: Store | null;
  saveError: unknown;
  published: Store;
}

export function useSupplierStore(t: Translate, signedIn: boolean) {
  const [mode, setMode] = useState<StoreMode>("choose");
  const [loading, setLoading] = useState(true);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const [importUrl, setImportUrl] = useState("");
  const [store, setStore] = useState<Store | null>(null);
  const [products, setProducts] = useState<ProductSummary[]>([]);
  const [form, setForm] = useState<StoreForm>(emptyStoreForm);
  const [extras, setExtras] = useState<Record<string, unknown>>({});
  // Answers land after the user may have typed: lay them over the form as it is by then.
  const takeDescription = useCallback((description: string | undefined) => {
    setForm((current) => readDescription(current, description).form);
    setExtras(readDescription(emptyStoreForm(), description).extras);
  }, []);
  const [productForm, setProductForm] = useState<EditorProductForm>(initialProductForm);
  const [productEditorOpen, setProductEditorOpen] = useState(false);

  const entry = useMutation({ mutationFn: loadEntry });
  const create = useMutation({
    mutationFn: ({ name, description }: { name: string; description: string }) =>
      createStore(name, description),
  });
  const save = useMutation({
    mutationFn: ({ id, name, description }: { id: Store["id"]; name: string; description: string }) =>
      updateStore(id, name, description),
  });
  const publish = useMutation({
    mutationFn: async ({ id, name, description }: { id: Store["id"]; name: string; description: string }) => {
      // A failed save is shown but does not hold the publish back.
      let saved: Store | null = null;
      let saveError: unknown = null;
      try {
        saved = await updateStore(id, name, description);
      } catch (failure) {
        saveError = failure;
      }
      const published = await publishStore(id);
      return { saved, saveError, published } satisfies PublishOutcome;
    },
  });
  const addProduct = useMutation({ mutationFn: createProduct });

  const successTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (successTimer.current) clearTimeout(successTimer.current);
    },
    [],
  );

  const { mutate: runEntry } = entry;
  const fetchEntry = useCallback(() => {
    runEntry(undefined, {
      onSuccess: (outcome) => {
        if (outcome.kind === "no-store") {
          setStore(outcome.store);
          setMode("choose");
          return;
        }
        setStore(outcome.store);
        takeDescription(outcome.store.description);
        if (outcome.kind === "store") setProducts(outcome.products);
        else setError(errorText(outcome.error) || t("store_load_failed"));
        setMode("manual");
      },
      onError: (failure) => setError(errorText(failure) || t("store_load_failed")),
      onSettled: () => setLoading(false),
    });
  }, [runEntry, t, takeDescription]);

  // A retry shows the loading placeholder again; the first load starts with it shown.
  const load = useCallback(() => {
    setLoading(true);
    setError(null);
    fetchEntry();
  }, [fetchEntry]);

  useEffect(() => {
    // Once per visit, or once the user has signed in.
    if (signedIn) fetchEntry();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [signedIn]);

  const createWith = (kind: "ai" | "import") => {
    const name = kind === "import" ? IMPORTED_STORE_NAME : form.name.trim() || DEFAULT_STORE_NAME;
    const description =
      kind === "import"
        ? descriptionOf(form, { ...extras, importUrl: importUrl.trim() })
        : descriptionOf(form, extras);
    setBusy(true);
    setError(null);
    create.mutate(
      { name, description },
      {
        onSuccess: (created) => {
          setStore(created);
          // The service may say what it did with the address in the description; show it.
          takeDescription(created?.description);
          setProducts([]);
          setMode("manual");
        },
        onError: (failure) =>
          setError(
            errorText(failure) || t(kind === "import" ? "store_import_failed" : "store_create_failed"),
          ),
        onSettled: () => setBusy(false),
      },
    );
  };

  const storeName = () => form.name.trim() || store?.name || "";

  const saveStore = () => {
    if (!store) return;
    setBusy(true);
    setError(null);
    save.mutate(
      { id: store.id, name: storeName(), description: descriptionOf(form, extras) },
      {
        onSuccess: (saved) => setStore(saved),
        onError: (failure) => setError(errorText(failure) || t("store_save_failed")),
        onSettled: () => setBusy(false),
      },
    );
  };

  const publishStoreNow = () => {
    if (!store) return;
    setBusy(true);
    setError(null);
    setSuccess(null);
    publish.mutate(
      { id: store.id, name: storeName(), description: descriptionOf(form, extras) },
      {
        onSuccess: ({ saved, saveError, published }) => {
          if (saveError) setError(errorText(saveError) || t("store_save_failed"));
          setStore(published ?? saved ?? store);
          setSuccess(t("store_published"));
          if (successTimer.current) clearTimeout(successTimer.current);
          successTimer.current = setTimeout(() => setSuccess(null), SUCCESS_SHOWN_MS);
        },
        onError: (failure) => setError(errorText(failure) || t("store_publish_failed")),
        onSettled: () => setBusy(false),
      },
    );
  };

  const addProductNow = () => {
    if (!store) return;
    setBusy(true);
    setError(null);
    addProduct.mutate(toProductForm(productForm), {
      onSuccess: (created) => {
        setProducts((list) => [created as unknown as ProductSummary, ...list]);
        setProductForm(initialProductForm());
        setProductEditorOpen(false);
      },
      onError: (failure) => setError(errorText(failure) || t("store_add_product_failed")),
      onSettled: () => setBusy(false),
    });
  };

  return {
    mode,
    setMode,
    loading,
    busy,
    error,
    success,
    importUrl,
    setImportUrl,
    store,
    products,
    form,
    setField: (field: keyof StoreForm, value: string) => setForm((f) => ({ ...f, [field]: value })),
    productForm,
    setProductField: <K extends keyof EditorProductForm>(field: K, value: EditorProductForm[K]) =>
      setProductForm((f) => ({ ...f, [field]: value })),
    productEditorOpen,
    setProductEditorOpen,
    load,
    createGuided: () => createWith("ai"),
    createImported: () => createWith("import"),
    save: saveStore,
    publish: publishStoreNow,
    addProduct: addProductNow,
  };
}

export type SupplierStoreState = ReturnType<typeof useSupplierStore>;
